// What a unit's movement step drives: a character body with its state
// machine, and what the model keeps between frames for it (the last ground
// contact, the count of unsupported frames, the body's offset above the
// model position and the character's gravity). ModelPhysics is the real one;
// tests script their own.
#pragma once
#include <cstdint>

#include "platform/physics/character_context.h"
#include "platform/physics/vec3.h"

namespace VL3D {

namespace phys = platform::physics;

struct CharacterKeep {
  phys::SurfaceInfo groundContact;  // supported, normal up
  int32_t unsupportedFrames = 0;
  float verticalOffset = 0.0f;
  phys::Vec3 gravity;
};

class UnitCharacter {
 public:
  virtual ~UnitCharacter() = default;

  virtual CharacterKeep& Keep() = 0;
  virtual phys::Vec3 BodyPosition() const = 0;
  virtual void SetBodyPosition(const phys::Vec3& position) = 0;
  virtual phys::Vec3 BodyVelocity() const = 0;
  // Wakes the body and sets its velocity.
  virtual void SetBodyVelocity(const phys::Vec3& velocity) = 0;
  virtual phys::SurfaceInfo CheckSupport() = 0;
  // Runs the state machine; the velocity to set on the body.
  virtual phys::Vec3 UpdateContext(const phys::CharacterInput& input) = 0;
  // 0 on ground, 1 jumping, 2 in air, 3 climbing.
  virtual int32_t State() const = 0;
};

}  // namespace VL3D
