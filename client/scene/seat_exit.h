// Where the body of an avatar that sits or lies on a piece waits: beside
// the piece, where standing up starts. Game thread only.
#pragma once
#include <functional>

#include "engine/math/matrix.h"

namespace VL3D {
class CVLModel;
}

namespace VL3D::Game {

// Whether a body standing with its feet at the point has room there.
using StandingRoom = std::function<bool(const Vector3& feet)>;

// The standing body that room is looked for: a capsule's radius, and the
// height it spans above the feet from the step it can climb up.
inline constexpr float kStandingBodyRadius = 20.0f;
inline constexpr float kStandingStep = 20.0f;
inline constexpr float kStandingHeight = 120.0f;

// From the seated position, out of the piece's box along the shortest of
// the avatar's four level directions (forward when it is about as short as
// the shortest), then the clearance further, at the height of the piece's
// foot. False (out untouched) when the piece has no built box or the
// directions are not usable.
bool PointBesidePiece(const CVLModel& piece, const Vector3& seated, const Vector3& facing, float clearance,
                      Vector3& out);

// As above, but out of the side toward the point: of the four directions,
// the one that leads most toward it and has room (any room without a
// check). False (out untouched) when no direction has room or none is
// usable.
bool PointBesidePieceToward(const CVLModel& piece, const Vector3& seated, const Vector3& facing,
                            const Vector3& toward, float clearance, const StandingRoom& room, Vector3& out);

// Whether a body standing at the feet point would be inside the piece's
// box (pieces lower than the step do not count: the body stands on them).
// False for a piece without a built box.
bool BodyMeetsPiece(const CVLModel& piece, const Vector3& feet);

}  // namespace VL3D::Game
