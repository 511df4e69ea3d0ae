// The scene's lights and materials: the device's records (Direct3D 9
// layout), and a light of the scene's list with its enabled flag.
#pragma once
#include <cstdint>

#include "platform/gfx/lighting.h"

namespace VL3D {

using platform::gfx::ColorValue;
using platform::gfx::kLightDirectional;
using platform::gfx::kLightPoint;
using platform::gfx::kLightSpot;
using platform::gfx::Light;
using platform::gfx::Material;

struct LightRecord {
  uint32_t enabled = 1;
  Light light;
};

}  // namespace VL3D
