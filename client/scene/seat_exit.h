// Where the body of an avatar that sits or lies on a piece waits: beside
// the piece, where standing up starts. Game thread only.
#pragma once
#include "engine/math/matrix.h"

namespace VL3D {
class CVLModel;
}

namespace VL3D::Game {

// From the seated position, out of the piece's box along the shortest of
// the avatar's four level directions (forward when it is about as short as
// the shortest), then the clearance further, at the height of the piece's
// foot. False (out untouched) when the piece has no built box or the
// directions are not usable.
bool PointBesidePiece(const CVLModel& piece, const Vector3& seated, const Vector3& facing, float clearance,
                      Vector3& out);

}  // namespace VL3D::Game
