// Told when a unit's movement, jump or turn starts (start 1) or stops
// (start 0), with the unit's position and facing; the client sends the
// local avatar's to the home server.
#pragma once
#include <cstdint>

#include "engine/math/vector.h"

namespace VL3D {

class CVLUnitGISDispather {
 public:
  virtual ~CVLUnitGISDispather() = default;
  virtual void OnRun(int32_t start, const Vector3& position, const Vector3& facing) = 0;
  virtual void OnWalk(int32_t start, const Vector3& position, const Vector3& facing) = 0;
  virtual void OnWalkBackward(int32_t start, const Vector3& position, const Vector3& facing) = 0;
  virtual void OnJump(int32_t start, const Vector3& position, const Vector3& facing) = 0;
  virtual void OnTurnLeft(int32_t start, const Vector3& position, const Vector3& facing) = 0;
  virtual void OnTurnRight(int32_t start, const Vector3& position, const Vector3& facing) = 0;
};

}  // namespace VL3D
