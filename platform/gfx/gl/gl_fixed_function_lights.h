// Puts the device's lighting into the fixed-function program: the enabled
// lights carried into camera space, the material and where each of its
// colours comes from, the global ambient and the lighting switches.
#pragma once
#include <epoxy/gl.h>

#include <array>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/gl/gl_held_value.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/render_states.h"

namespace platform::gfx {

// The lighting uniforms' values for one draw: the switches always, the rest
// only with lighting on. Lights past the count are zero.
struct LightingValues {
  std::array<GLint, 4> switches{};  // lighting, normalizeNormals, localViewer, specularOn
  std::array<float, 4> globalAmbient{};
  std::array<GLint, 4> colourSources{};
  std::array<float, 16> material{};
  float power = 0.0f;
  GLint lightCount = 0;
  std::array<float, 4 * kMaxLights> diffuse{}, specular{}, ambient{};
  std::array<float, 4 * kMaxLights> position{}, direction{}, range{}, falloff{};
};

// Where one program keeps the lighting uniforms (-1 for those its switches
// made constants), and what they last got.
struct LightingUniforms {
  GLint lighting, normalizeNormals, localViewer, specularOn;
  GLint globalAmbient, colourSources, material, power;
  GLint lightCount, lightDiffuse, lightSpecular, lightAmbient;
  GLint lightPosition, lightDirection, lightRange, lightFalloff;
  HeldValue<std::array<GLint, 4>> heldSwitches;
  HeldValue<LightingValues> heldLighting;
};

LightingUniforms LocateLightingUniforms(GLuint program);

// The kinds of the enabled lights in slot order, as the program gets them,
// then zeros.
std::array<int, kMaxLights> EnabledLightTypes(const LightTable& lights);

LightingValues GatherLighting(const RenderStateTable& states, const LightTable& lights, const Matrix& view,
                              const VertexLayout& layout);

// Lighting is off (vertex colours pass through) unless the lighting state
// is on. Sends only what changed since the program's last draw.
void UploadLighting(GLuint program, LightingUniforms& at, const RenderStateTable& states,
                    const LightTable& lights, const Matrix& view, const VertexLayout& layout);

}  // namespace platform::gfx
