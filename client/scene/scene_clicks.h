// Where the scene's clicks go: a click on the floor (or on the teleporter)
// sends the local avatar there, a click on anything else is a click on
// furniture. The home controller takes both; tests record them.
#pragma once
#include "client/home/home_types.h"
#include "engine/math/vector.h"

namespace VL3D::Game {

class ISceneClicks {
 public:
  virtual ~ISceneClicks() = default;
  virtual void MoveToPoint(const Vector3& point) = 0;
  virtual void ClickFurniture(const FurnitureClick& click) = 0;
};

}  // namespace VL3D::Game
