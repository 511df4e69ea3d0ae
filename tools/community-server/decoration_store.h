// A saved decoration list made into the home decoration the server hands
// out on the next enter: the list names its pieces by value, the home by
// goods, so every value is looked up in the home as it stood and in the
// owner's bag. The teleporter becomes the home's main piece and its
// position the point where visitors appear.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "tools/community-server/home_service.h"

namespace community_server {

// The demo's portal, which stands in for a teleporter of value 0 (the
// client's default portal).
inline constexpr uint32_t kDefaultPortalGoods = 180005;

// Nothing when the list cannot be read or names a value neither the home
// nor the bag knows.
std::optional<Bytes> DecorationFromSave(const Bytes& current, const uint8_t* save, size_t size,
                                        const std::map<uint32_t, BagObject>& bag);

}  // namespace community_server
