// The geometry of editing a home: an object's frame as the quaternion the
// home keeps, the point under the mouse on the drag plane, the edit radius
// and turning about the vertical.
#pragma once
#include <optional>

#include "client/scene/scene_mouse.h"
#include "engine/math/quaternion.h"
#include "engine/model/instance/model.h"

namespace VL3D::Game {

// Dragged objects follow the mouse over the plane clicks are taken on, and
// stay within the home's radius.
inline constexpr float kDragPlaneHeight = kClickPlaneHeight;
inline constexpr float kEditRadius = kFloorRadius;
// Radians per unit of horizontal mouse movement in a turning drag.
inline constexpr float kTurnPerMouseUnit = 0.01f;

// The rotation taking the default frame to the model's frame: the quaternion
// a home object is set up from gives that frame back.
Quaternion FrameQuaternion(const CVLModel& model);
// Where the ray meets the plane y = height; nothing for a ray parallel to
// it, one pointing away from it or a non-finite one.
std::optional<Vector3> PlanePoint(const Vector3& origin, const Vector3& direction, float height);
// The point pulled in to kEditRadius of the middle in the floor plane; its
// height is kept. Non-finite points come back as the middle.
Vector3 WithinEditRadius(const Vector3& point);
// Turns the model's frame about the world's vertical axis.
void TurnAboutVertical(CVLModel& model, float radians);

}  // namespace VL3D::Game
