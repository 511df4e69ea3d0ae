#include "client/scene/seat_exit.h"

#include <algorithm>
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

// The avatar's four level directions (forward, right, left, back) and how
// far each leads out of the piece's box, in world units.
struct WaysOut {
  Vector3 directions[4];
  float exits[4];
  float shortest = std::numeric_limits<float>::infinity();
};

bool FindWaysOut(const CVLModel& piece, const Vector3& seated, const Vector3& facing, WaysOut& ways) {
  if (!piece.IsReady() || piece.Resource() == nullptr) return false;
  Matrix toPiece;
  if (!MatrixInverse(toPiece, piece.World())) return false;
  const Vector3 forward = Vec3Normalize({facing.x, 0.0f, facing.z});
  if (!(Vec3Length(forward) > 0.5f)) return false;
  const Vector3 side{forward.z, 0.0f, -forward.x};
  ways.directions[0] = forward;
  ways.directions[1] = side;
  ways.directions[2] = side * -1.0f;
  ways.directions[3] = forward * -1.0f;
  const Vector3& lo = piece.Resource()->Records().info.minimum;
  const Vector3& hi = piece.Resource()->Records().info.maximum;
  const Vector3 local = Vec3TransformCoord(seated, toPiece);
  for (int i = 0; i < 4; ++i) {
    // Distances in piece space are world distances over the piece's scale
    // along the direction; the world step is measured back in world space.
    const Vector3 along = Vec3TransformNormal(ways.directions[i], toPiece);
    const float length = Vec3Length(along);
    ways.exits[i] = length > 1e-6f ? ExitDistance(lo, hi, local, along * (1.0f / length)) / length
                                   : std::numeric_limits<float>::infinity();
    ways.shortest = std::fmin(ways.shortest, ways.exits[i]);
  }
  return std::isfinite(ways.shortest);
}

Vector3 PointOut(const CVLModel& piece, const Vector3& seated, const WaysOut& ways, int way,
                 float clearance) {
  Vector3 out = seated + ways.directions[way] * (ways.exits[way] + clearance);
  out.y = piece.Position().y;
  return out;
}

}  // namespace

bool PointBesidePiece(const CVLModel& piece, const Vector3& seated, const Vector3& facing, float clearance,
                      Vector3& out) {
  WaysOut ways;
  if (!FindWaysOut(piece, seated, facing, ways)) return false;
  for (int i = 0; i < 4; ++i) {
    if (ways.exits[i] > ways.shortest + kAboutAsShort) continue;
    out = PointOut(piece, seated, ways, i, clearance);
    return true;
  }
  return false;
}

bool PointBesidePieceToward(const CVLModel& piece, const Vector3& seated, const Vector3& facing,
                            const Vector3& toward, float clearance, const StandingRoom& room, Vector3& out) {
  WaysOut ways;
  if (!FindWaysOut(piece, seated, facing, ways)) return false;
  const Vector3 wanted{toward.x - seated.x, 0.0f, toward.z - seated.z};
  int order[4] = {0, 1, 2, 3};
  // Most toward the point first; ties keep the order above (front first).
  std::stable_sort(order, order + 4, [&](int a, int b) {
    return Vec3Dot(ways.directions[a], wanted) > Vec3Dot(ways.directions[b], wanted);
  });
  for (const int way : order) {
    if (!std::isfinite(ways.exits[way])) continue;
    const Vector3 point = PointOut(piece, seated, ways, way, clearance);
    if (room && !room(point)) continue;
    out = point;
    return true;
  }
  return false;
}

bool BodyMeetsPiece(const CVLModel& piece, const Vector3& feet) {
  if (!piece.IsReady() || piece.Resource() == nullptr) return false;
  Matrix toPiece;
  if (!MatrixInverse(toPiece, piece.World())) return false;
  // The body's axis from the step to its top in piece space, widened by its
  // radius across (pieces stand upright), tested against the piece's box.
  const Vector3 low = Vec3TransformCoord({feet.x, feet.y + kStandingStep, feet.z}, toPiece);
  const Vector3 high = Vec3TransformCoord({feet.x, feet.y + kStandingHeight, feet.z}, toPiece);
  const float radius = kStandingBodyRadius * Vec3Length(Vec3TransformNormal({1.0f, 0.0f, 0.0f}, toPiece));
  const Vector3& lo = piece.Resource()->Records().info.minimum;
  const Vector3& hi = piece.Resource()->Records().info.maximum;
  const float bodyLo[3] = {std::fmin(low.x, high.x) - radius, std::fmin(low.y, high.y),
                           std::fmin(low.z, high.z) - radius};
  const float bodyHi[3] = {std::fmax(low.x, high.x) + radius, std::fmax(low.y, high.y),
                           std::fmax(low.z, high.z) + radius};
  const float boxLo[3] = {lo.x, lo.y, lo.z}, boxHi[3] = {hi.x, hi.y, hi.z};
  for (int axis = 0; axis < 3; ++axis)
    if (!(bodyLo[axis] < boxHi[axis] && bodyHi[axis] > boxLo[axis])) return false;
  return true;
}

}  // namespace VL3D::Game
