// How far from its middle a point of a home may lie. No home reaches this
// far: a point beyond it from the server (a relayed position, a decoration's
// start point) is corrupt and would put an avatar far outside the world.
#pragma once
#include <cmath>

#include "client/home/home_types.h"

namespace VL3D::Game {

inline constexpr float kFarthestHomeCoordinate = 100000.0f;

// Finite and within kFarthestHomeCoordinate on every axis.
inline bool PointNearHome(const Float3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
         std::fabs(v.x) <= kFarthestHomeCoordinate && std::fabs(v.y) <= kFarthestHomeCoordinate &&
         std::fabs(v.z) <= kFarthestHomeCoordinate;
}

}  // namespace VL3D::Game
