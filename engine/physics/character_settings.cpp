/*
 * Fills a CharacterSettings with fixed engine defaults, assigning every field, so callers need not
 * initialise the struct first.
 */
#include "engine/physics/character_settings.h"

namespace VL3D {

void InitCharacterSettings(CharacterSettings& settings) {
  settings.gravity = {0.0f, -1600.0f, 0.0f};
  settings.radius = 20.0f;
  settings.height = 80.0f;
  settings.verticalOffset = 19.0f;
  settings.stateSpeed = 90.0f;
  settings.unusedSpeed = 90.0f;
  settings.bodyParameter = 1000.0f;
  settings.speedLimit = 200.0f;
  settings.forceParameter = 1000.0f;
  settings.accelerationLimit = 600.0f;
  settings.maxSlope = 50.0f;
  settings.jumpHeight = 90.0f;
}

}  // namespace VL3D
