// Inside the layer only: world units are centimetres, Bullet works in metres.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "platform/physics/vec3.h"

namespace platform::physics {

inline constexpr float kMetresPerUnit = 0.01f;
inline constexpr float kUnitsPerMetre = 100.0f;

inline btVector3 ToBullet(const Vec3& v) {
  return btVector3(v.x * kMetresPerUnit, v.y * kMetresPerUnit, v.z * kMetresPerUnit);
}
inline Vec3 FromBullet(const btVector3& v) {
  return {v.x() * kUnitsPerMetre, v.y() * kUnitsPerMetre, v.z() * kUnitsPerMetre};
}
// Directions and normals carry no length to scale.
inline btVector3 DirectionToBullet(const Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 DirectionFromBullet(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

// The pose's axes are its matrix rows; Bullet's basis holds them as columns.
btTransform ToBullet(const Pose& pose);

}  // namespace platform::physics
