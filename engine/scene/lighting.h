// Lights and materials in the layout of the Direct3D 9 records: colours of
// four floats (r, g, b, a).
#pragma once
#include <cstdint>

#include "engine/math/vector.h"

namespace VL3D {

struct ColorValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  bool operator==(const ColorValue&) const = default;
};

enum LightType : uint32_t { kLightPoint = 1, kLightSpot = 2, kLightDirectional = 3 };

struct Light {
  uint32_t type = 0;
  ColorValue diffuse;
  ColorValue specular;
  ColorValue ambient;
  Vector3 position;
  Vector3 direction;
  float range = 0.0f;
  float falloff = 0.0f;
  float attenuation0 = 0.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float theta = 0.0f;
  float phi = 0.0f;
};

// A light of the scene's list.
struct LightRecord {
  uint32_t enabled = 1;
  Light light;
};

struct Material {
  ColorValue diffuse;
  ColorValue ambient;
  ColorValue specular;
  ColorValue emissive;
  float power = 0.0f;
  bool operator==(const Material&) const = default;
};

}  // namespace VL3D
