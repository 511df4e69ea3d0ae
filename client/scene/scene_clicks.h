// Where the scene's clicks go: a click on the floor (or on the teleporter)
// sends the local avatar there, a click on anything else is a click on
// furniture; every left press is told first, whatever it then meets. The
// home controller takes them; tests record them.
#pragma once
#include "client/home/home_controller.h"
#include "client/home/home_types.h"
#include "engine/math/vector.h"

namespace VL3D::Game {

class ISceneClicks {
 public:
  virtual ~ISceneClicks() = default;
  virtual void Pressed() = 0;
  virtual void MoveToPoint(const Vector3& point) = 0;
  virtual void ClickFurniture(const FurnitureClick& click) = 0;
};

// The clicks handed to the home controller.
class CRVHomeClicks : public ISceneClicks {
 public:
  explicit CRVHomeClicks(CRVHSController& home) : home_(home) {}
  void Pressed() override { home_.OnScenePress(); }
  void MoveToPoint(const Vector3& point) override { home_.MoveToPoint({point.x, point.y, point.z}); }
  void ClickFurniture(const FurnitureClick& click) override { home_.OnClickFurniture(&click); }

 private:
  CRVHSController& home_;
};

}  // namespace VL3D::Game
