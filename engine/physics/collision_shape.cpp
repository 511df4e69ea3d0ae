/*
 * Turns a model's stored collision shape into a physics shape description and pose placed by its
 * node's bone matrix. Decompose splits the matrix rows into a position, an orthonormal frame and a
 * per-axis scale. PlaceCollisionShape then scales points by the signed scale and sizes by its
 * magnitude, and builds a box, cylinder or sphere. Any unusable input gives no shape rather than a
 * degenerate one.
 */
#include "engine/physics/collision_shape.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/vector_convert.h"

namespace VL3D {

namespace {

using phys::Vec3;

Vec3 Row(const Matrix& m, int row) {
  return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

Vec3 Scaled(const Vec3& v, const Vec3& scale) {
  return {v.x * scale.x, v.y * scale.y, v.z * scale.z};
}

// Scale and a right-handed-or-not orthonormal frame from the matrix rows;
// shear is dropped (the frame is made orthogonal, x kept).
bool Decompose(const Matrix& m, Vec3& scale, phys::Pose& pose) {
  const Vec3 x = Row(m, 0);
  const Vec3 y = Row(m, 1);
  const Vec3 z = Row(m, 2);
  pose.position = Row(m, 3);
  scale = {Length(x), Length(y), Length(z)};
  // A zero or non-finite row length, or a non-finite position, places nothing; the !(> 0) form
  // also refuses NaN.
  if (!IsFinite(scale) || !IsFinite(pose.position) || !(scale.x > 0.0f) || !(scale.y > 0.0f) ||
      !(scale.z > 0.0f)) {
    return false;
  }
  pose.axisX = x * (1.0f / scale.x);
  // Gram-Schmidt: y loses its part along x before normalizing, which is where shear is dropped.
  pose.axisY = phys::Normalized(y - pose.axisX * Dot(y, pose.axisX));
  const Vec3 handed = Cross(pose.axisX, pose.axisY);
  // A mirroring matrix: the frame stays a rotation and the mirrored axis's
  // scale turns negative, which the sizes below take by magnitude.
  if (Dot(handed, z) < 0.0f) scale.z = -scale.z;
  pose.axisZ = handed;
  // Rejects a frame whose y axis did not come out near unit length.
  return Length(pose.axisY) > 0.5f;
}

bool Usable(float size) {
  return std::isfinite(size) && size != 0.0f;
}

}  // namespace

CollisionShapeRecord ToCollisionShapeRecord(const Qmx::CollisionShape& shape) {
  CollisionShapeRecord record;
  record.node = shape.node.objectId;
  record.type = shape.type;
  record.point = shape.point;
  record.corner = shape.point2;
  record.height = shape.height;
  record.radius = shape.radius;
  return record;
}

std::optional<PlacedShape> PlaceCollisionShape(const CollisionShapeRecord& record, const Matrix* boneMatrix) {
  if (boneMatrix == nullptr) return std::nullopt;
  PlacedShape placed;
  Vec3 scale;
  if (!Decompose(*boneMatrix, scale, placed.pose)) return std::nullopt;
  const Vec3 point = ToPhysics(record.point);
  const Vec3 corner = ToPhysics(record.corner);
  const Vec3 magnitude{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const float across = std::max(magnitude.x, magnitude.z);
  switch (record.type) {
    case kCollisionBox: {
      const Vec3 size = corner - point;
      if (!Usable(size.x) || !Usable(size.y) || !Usable(size.z)) return std::nullopt;
      // Worked: corners (0,0,0) and (2,4,-6) give size (2,4,-6), half (1,2,3) and center (1,2,-3);
      // with scale (2,1,1) the box sits at (2,2,-3) with half sizes (2,2,3).
      const Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
      placed.shape = phys::ShapeDesc::Box(Scaled((point + corner) * 0.5f, scale), Scaled(half, magnitude));
      break;
    }
    case kCollisionCylinder: {
      if (!Usable(record.height) || !Usable(record.radius)) return std::nullopt;
      const Vec3 top = point + Vec3{0.0f, record.height, 0.0f};
      // Both ends take the signed scale, so the y scale stretches the height, while the radius
      // takes the larger of the x and z magnitudes.
      placed.shape = phys::ShapeDesc::Cylinder(Scaled(point, scale), Scaled(top, scale),
                                               std::fabs(record.radius) * across);
      break;
    }
    default: {
      if (!Usable(record.radius)) return std::nullopt;
      // The sphere takes the largest of all three magnitudes, so scale (1,3,2) with radius 2 gives
      // 6.
      const float largest = std::max(across, magnitude.y);
      placed.shape = phys::ShapeDesc::Sphere(Scaled(point, scale), std::fabs(record.radius) * largest);
      break;
    }
  }
  // What the world would refuse is no placed shape.
  if (!phys::IsUsable(placed.shape) || !phys::IsUsablePose(placed.pose)) return std::nullopt;
  return placed;
}

}  // namespace VL3D
