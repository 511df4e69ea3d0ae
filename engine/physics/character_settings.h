// The settings a unit's character is built from, with the engine's defaults.
#pragma once
#include "engine/math/vector.h"

namespace VL3D {

struct CharacterSettings {
  Vector3 gravity;          // kept with the model and handed to the character each frame
  float radius;             // capsule radius
  float height;             // length of the capsule's inner segment, upward from the body position
  float verticalOffset;     // the body sits this far above the model position
  float stateSpeed;         // on-ground and in-air speed per unit of input
  float unusedSpeed;        // read by nothing
  float bodyParameter;      // the body's mass
  float speedLimit;         // the body's and the output filter's largest speed along the ground
  float forceParameter;     // the body's force limit
  float accelerationLimit;  // on-ground and in-air states and the output filter
  float maxSlope;           // degrees
  float jumpHeight;
};

// The defaults. Gravity points down (0, -1600, 0): a world unit is a
// centimetre and the engine's worlds have y up.
void InitCharacterSettings(CharacterSettings& settings);

}  // namespace VL3D
