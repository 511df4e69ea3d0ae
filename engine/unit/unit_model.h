// The model operations a unit stands on: its frame (position, facing, up),
// its transform, its per-frame update and the end of its action, and its
// physics character. The model instance provides them; until a unit derives
// from it, a unit's owner (and the tests) implement them.
#pragma once
#include <cstdint>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/physics/unit_character.h"

namespace VL3D {

class UnitModel {
 public:
  virtual ~UnitModel() = default;

  virtual Vector3 Position() const = 0;
  virtual void SetPosition(const Vector3& position) = 0;
  virtual Vector3 Facing() const = 0;
  virtual Vector3 Up() const = 0;
  // Facing = the direction normalised, right = facing x up; the transform is
  // not rebuilt.
  virtual void SetDirection(const Vector3& direction) = 0;
  // Turns the frame about its own facing, right and up axes (radians; a
  // positive turn about up goes to the right).
  virtual void RotateFrame(float aboutFacing, float aboutRight, float aboutUp) = 0;
  virtual void UpdateTransform() = 0;
  // The model's own update: action time, bones, effects.
  virtual void ModelUpdate(float dt, const Matrix& view, int32_t animate, int32_t effects) = 0;
  // The last ModelUpdate reached the end of the current action.
  virtual bool ActionEnded() const = 0;
  // The model's character, or null when it has none.
  virtual UnitCharacter* Character() = 0;

  // The model follows its character's body: position = body position with
  // y lowered by the body's offset, then the transform.
  virtual void ModelSyncFromPhysics();
};

}  // namespace VL3D
