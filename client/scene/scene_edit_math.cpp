#include "client/scene/scene_edit_math.h"

#include <cmath>

#include "engine/math/matrix.h"

namespace VL3D::Game {

Quaternion FrameQuaternion(const CVLModel& model) {
  // The frame's rows as UpdateTransform lays them out; the quaternion of
  // that matrix (the rows taken as a pure rotation).
  const Vector3 rows[3] = {Vec3Normalize(model.Right() * -1.0f), Vec3Normalize(model.Up()),
                           Vec3Normalize(model.Facing())};
  Quaternion q = QuaternionFromRotationRows(rows);
  const float length = std::sqrt(QuaternionDot(q, q));
  if (!std::isfinite(length) || length < 1e-6f) return {};
  q = QuaternionNormalize(q);
  // No negative zeros: the same turn always gives the same bytes.
  return {q.x + 0.0f, q.y + 0.0f, q.z + 0.0f, q.w + 0.0f};
}

std::optional<Vector3> PlanePoint(const Vector3& origin, const Vector3& direction, float height) {
  Vector3 point;
  if (!RayMeetsLevel(origin, direction, height, point)) return std::nullopt;
  return point;
}

Vector3 WithinEditRadius(const Vector3& point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return {};
  const double distance = std::hypot(double{point.x}, double{point.z});
  if (distance <= kEditRadius) return point;
  const double scale = kEditRadius / distance;
  return {static_cast<float>(point.x * scale), point.y, static_cast<float>(point.z * scale)};
}

void TurnAboutVertical(CVLModel& model, float radians) {
  const Matrix turn = MatrixRotationQuaternion(QuaternionRotationAxis({0.0f, 1.0f, 0.0f}, radians));
  model.SetUp(Vec3Normalize(Vec3TransformNormal(model.Up(), turn)));
  model.SetDirection(Vec3TransformNormal(model.Facing(), turn));
}

}  // namespace VL3D::Game
