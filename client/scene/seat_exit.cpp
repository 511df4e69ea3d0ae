#include "client/scene/seat_exit.h"

#include <cmath>
#include <limits>

#include "engine/model/instance/model.h"
#include "engine/model/qmx_model.h"

namespace VL3D::Game {
namespace {

// A direction within this much of the shortest way out counts as as short.
constexpr float kAboutAsShort = 5.0f;

// How far along the level direction (piece space) the point leaves the
// box's x and z extent; 0 when it is outside already.
float ExitDistance(const Vector3& lo, const Vector3& hi, const Vector3& point, const Vector3& direction) {
  float exit = std::numeric_limits<float>::infinity();
  const float p[2] = {point.x, point.z}, d[2] = {direction.x, direction.z};
  const float low[2] = {lo.x, lo.z}, high[2] = {hi.x, hi.z};
  for (int axis = 0; axis < 2; ++axis) {
    if (p[axis] < low[axis] || p[axis] > high[axis]) return 0.0f;
    if (d[axis] > 1e-6f) exit = std::fmin(exit, (high[axis] - p[axis]) / d[axis]);
    if (d[axis] < -1e-6f) exit = std::fmin(exit, (low[axis] - p[axis]) / d[axis]);
  }
  return exit;
}

}  // namespace

bool PointBesidePiece(const CVLModel& piece, const Vector3& seated, const Vector3& facing, float clearance,
                      Vector3& out) {
  if (!piece.IsReady() || piece.Resource() == nullptr) return false;
  Matrix toPiece;
  if (!MatrixInverse(toPiece, piece.World())) return false;
  const Vector3 forward = Vec3Normalize({facing.x, 0.0f, facing.z});
  if (!(Vec3Length(forward) > 0.5f)) return false;
  const Vector3 side{forward.z, 0.0f, -forward.x};
  const Vector3 directions[4] = {forward, side, side * -1.0f, forward * -1.0f};
  const Vector3& lo = piece.Resource()->Records().info.minimum;
  const Vector3& hi = piece.Resource()->Records().info.maximum;
  const Vector3 local = Vec3TransformCoord(seated, toPiece);
  float exits[4];
  float shortest = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 4; ++i) {
    // Distances in piece space are world distances over the piece's scale
    // along the direction; the world step is measured back in world space.
    const Vector3 along = Vec3TransformNormal(directions[i], toPiece);
    const float length = Vec3Length(along);
    const float exit = length > 1e-6f ? ExitDistance(lo, hi, local, along * (1.0f / length)) / length
                                      : std::numeric_limits<float>::infinity();
    exits[i] = exit;
    shortest = std::fmin(shortest, exit);
  }
  if (!std::isfinite(shortest)) return false;
  for (int i = 0; i < 4; ++i) {
    if (exits[i] > shortest + kAboutAsShort) continue;
    out = seated + directions[i] * (exits[i] + clearance);
    out.y = piece.Position().y;
    return true;
  }
  return false;
}

}  // namespace VL3D::Game
