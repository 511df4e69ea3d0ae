// Shared measures of the scene's mouse handling: the level plane a click or
// a drag is taken on, and how far from the home's middle it may reach.
#pragma once
#include "engine/math/vector.h"

namespace VL3D::Game {

// The plane clicks and drags are taken on when no avatar gives the floor's
// height, and how far from the home's middle a walk or a dragged piece goes.
inline constexpr float kClickPlaneHeight = 100.0f;
inline constexpr float kFloorRadius = 1000.0f;
// A walk target is lifted this much off the plane.
inline constexpr float kClickLift = 4.0f;
// A piece's attachment point is under the mouse within this radius.
inline constexpr float kPartRadius = 20.0f;

// Where the ray meets the plane y = height ahead of its origin. False for a
// ray parallel to the plane (or nearly: the point would be far off or not
// finite) and for a plane behind the origin.
bool RayMeetsLevel(const Vector3& origin, const Vector3& direction, float height, Vector3& point);

}  // namespace VL3D::Game
