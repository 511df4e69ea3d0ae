// Shapes of fixed bodies and characters, in world units in the shape's own
// space; a Pose places them in the world.
#pragma once
#include "platform/physics/vec3.h"

namespace platform::physics {

// Sizes and distances beyond this (100 km) come only from broken data; Bullet
// would work with infinite bounds.
inline constexpr float kMaxExtent = 1.0e7f;

enum class ShapeKind { kBox, kSphere, kCylinder, kCapsule };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::kSphere;
  // Box: centre and half extents along the shape's axes. Sphere: centre.
  Vec3 center;
  Vec3 halfExtents;
  // Sphere, cylinder and capsule.
  float radius = 0.0f;
  // Cylinder and capsule: the axis runs from start to end.
  Vec3 start;
  Vec3 end;

  static ShapeDesc Box(const Vec3& center, const Vec3& halfExtents);
  static ShapeDesc Sphere(const Vec3& center, float radius);
  static ShapeDesc Cylinder(const Vec3& start, const Vec3& end, float radius);
  static ShapeDesc Capsule(const Vec3& start, const Vec3& end, float radius);
};

// Every size above zero, every size and coordinate within kMaxExtent, and a
// cylinder or capsule axis of some length: what Bullet can be given.
bool IsUsable(const ShapeDesc& shape);
// Every coordinate finite and within kMaxExtent.
bool IsWithinExtent(const Vec3& v);
// A rotation (axes of unit length; Bullet takes the basis as it is) at a
// place within kMaxExtent.
bool IsUsablePose(const Pose& pose);

}  // namespace platform::physics
