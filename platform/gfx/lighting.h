// Lights and the material of the fixed-function path, in the layout of the
// Direct3D 9 records, and the table a device keeps of them: eight light
// slots, each with an enabled flag, and one material.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/result.h"

namespace platform::gfx {

struct ColorValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  bool operator==(const ColorValue&) const = default;
};

struct Vector3f {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Vector3f&) const = default;
};

enum LightType : uint32_t { kLightPoint = 1, kLightSpot = 2, kLightDirectional = 3 };

struct Light {
  uint32_t type = kLightDirectional;
  ColorValue diffuse{1.0f, 1.0f, 1.0f, 0.0f};
  ColorValue specular;
  ColorValue ambient;
  Vector3f position;
  Vector3f direction{0.0f, 0.0f, 1.0f};
  float range = 0.0f;
  float falloff = 0.0f;
  float attenuation0 = 0.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float theta = 0.0f;
  float phi = 0.0f;
  bool operator==(const Light&) const = default;
};

struct Material {
  ColorValue diffuse;
  ColorValue ambient;
  ColorValue specular;
  ColorValue emissive;
  float power = 0.0f;
  bool operator==(const Material&) const = default;
};

inline constexpr uint32_t kMaxLights = 8;

class LightTable {
 public:
  // kInvalidCall for an index of 8 or more, or a light type other than 1 to 3.
  HRESULT SetLight(uint32_t index, const Light& light);
  // kInvalidCall for an index past the slots or a slot never set.
  HRESULT GetLight(uint32_t index, Light& light) const;
  // Enabling a slot never set gives it the default light first.
  HRESULT Enable(uint32_t index, bool enable);
  HRESULT IsEnabled(uint32_t index, bool& enable) const;
  void SetMaterial(const Material& material) { material_ = material; }
  const Material& GetMaterial() const { return material_; }
  void ResetToDefaults() { *this = LightTable{}; }

 private:
  struct Slot {
    bool set = false;
    bool enabled = false;
    Light light;
  };
  std::array<Slot, kMaxLights> slots_{};
  Material material_;
};

}  // namespace platform::gfx
