// The engine's vectors and the physics layer's: the same three floats.
#pragma once
#include "engine/math/vector.h"
#include "platform/physics/vec3.h"

namespace VL3D {

inline platform::physics::Vec3 ToPhysics(const Vector3& v) {
  return {v.x, v.y, v.z};
}
inline Vector3 FromPhysics(const platform::physics::Vec3& v) {
  return {v.x, v.y, v.z};
}

}  // namespace VL3D
