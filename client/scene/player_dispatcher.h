// Hands the local avatar's movement starts and stops to the home controller,
// which reports them to the home server.
#pragma once
#include "client/home/home_controller.h"
#include "engine/unit/unit_dispatcher.h"

namespace VL3D::Game {

class CRVPlayerGISDispather : public CVLUnitGISDispather {
 public:
  explicit CRVPlayerGISDispather(CRVHSController* controller = nullptr) : controller_(controller) {}
  void SetController(CRVHSController* controller) { controller_ = controller; }

  void OnRun(int32_t start, const Vector3& position, const Vector3& facing) override;
  void OnWalk(int32_t start, const Vector3& position, const Vector3& facing) override;
  void OnWalkBackward(int32_t start, const Vector3& position, const Vector3& facing) override;
  void OnJump(int32_t start, const Vector3& position, const Vector3& facing) override;
  void OnTurnLeft(int32_t start, const Vector3& position, const Vector3& facing) override;
  void OnTurnRight(int32_t start, const Vector3& position, const Vector3& facing) override;

 private:
  void Send(uint32_t code, int32_t start, const Vector3& position, const Vector3& facing);

  CRVHSController* controller_;
};

}  // namespace VL3D::Game
