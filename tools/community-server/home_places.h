// Where the stand-in puts a user entering a home: on the home's start point,
// or, when someone stands there already, on the nearest free place around
// it, so that two avatars never begin inside each other.
#pragma once
#include <array>
#include <vector>

namespace community_server {

using Place = std::array<float, 3>;

// Avatars closer than this (on the floor's plane) overlap: two capsules of
// radius 20 and a little room between them.
inline constexpr float kAvatarSpacing = 60.0f;

// The start point when nobody in `taken` is within kAvatarSpacing of it;
// else the first free point on rings around it, the sides first (beside
// whoever stands there), then behind and in front, ring by ring outward;
// the start point itself when every ring is full.
Place FreePlaceNear(const Place& start, const std::vector<Place>& taken);

}  // namespace community_server
