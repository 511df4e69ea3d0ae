/*
 * Checks shapes and poses and provides the ShapeDesc factories. Each factory fills only the fields
 * its kind reads. IsUsable checks exactly those fields: each length must be positive and at most
 * kMaxExtent, and each point must lie within kMaxExtent on every axis.
 */
#include "platform/physics/shape.h"

#include <cmath>

namespace platform::physics {

namespace {

// NaN fails both comparisons.
bool Positive(float value) {
  return value > 0.0f && value <= kMaxExtent;
}

bool IsUnit(const Vec3& axis) {
  // An axis passes within 0.001 of unit length, which leaves room for float rounding in rotated
  // poses.
  return std::fabs(Length(axis) - 1.0f) < 1e-3f;
}

}  // namespace

bool IsWithinExtent(const Vec3& v) {
  // A NaN coordinate fails its comparison, so a point with NaN is rejected.
  return std::fabs(v.x) <= kMaxExtent && std::fabs(v.y) <= kMaxExtent && std::fabs(v.z) <= kMaxExtent;
}

bool IsUsablePose(const Pose& pose) {
  return IsUnit(pose.axisX) && IsUnit(pose.axisY) && IsUnit(pose.axisZ) && IsWithinExtent(pose.position);
}

ShapeDesc ShapeDesc::Box(const Vec3& center, const Vec3& halfExtents) {
  ShapeDesc shape;
  shape.kind = ShapeKind::kBox;
  shape.center = center;
  shape.halfExtents = halfExtents;
  return shape;
}

ShapeDesc ShapeDesc::Sphere(const Vec3& center, float radius) {
  ShapeDesc shape;
  shape.kind = ShapeKind::kSphere;
  shape.center = center;
  shape.radius = radius;
  return shape;
}

ShapeDesc ShapeDesc::Cylinder(const Vec3& start, const Vec3& end, float radius) {
  ShapeDesc shape;
  shape.kind = ShapeKind::kCylinder;
  shape.start = start;
  shape.end = end;
  shape.radius = radius;
  return shape;
}

ShapeDesc ShapeDesc::Capsule(const Vec3& start, const Vec3& end, float radius) {
  // A capsule has the same fields as a cylinder; only the kind differs.
  ShapeDesc shape = Cylinder(start, end, radius);
  shape.kind = ShapeKind::kCapsule;
  return shape;
}

bool IsUsable(const ShapeDesc& shape) {
  switch (shape.kind) {
    case ShapeKind::kBox:
      return IsWithinExtent(shape.center) && Positive(shape.halfExtents.x) && Positive(shape.halfExtents.y) &&
             Positive(shape.halfExtents.z);
    case ShapeKind::kSphere:
      return IsWithinExtent(shape.center) && Positive(shape.radius);
    case ShapeKind::kCylinder:
    case ShapeKind::kCapsule:
      return IsWithinExtent(shape.start) && IsWithinExtent(shape.end) && Positive(shape.radius) &&
             Positive(Length(shape.end - shape.start));
  }
  // This is reached only for a kind value outside the listed enumerators.
  return false;
}

}  // namespace platform::physics
