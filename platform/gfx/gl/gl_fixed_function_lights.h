// Puts the device's lighting into the fixed-function program: the enabled
// lights carried into camera space, the material and where each of its
// colours comes from, the global ambient and the lighting switches.
#pragma once
#include <epoxy/gl.h>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/render_states.h"

namespace platform::gfx {

// Where one program keeps the lighting uniforms; -1 for those its switches
// made constants.
struct LightingUniforms {
  GLint lighting, normalizeNormals, localViewer, specularOn;
  GLint globalAmbient, colourSources, material, power;
  GLint lightCount, lightDiffuse, lightSpecular, lightAmbient;
  GLint lightPosition, lightDirection, lightRange, lightFalloff;
};

LightingUniforms LocateLightingUniforms(GLuint program);

// Lighting is off (vertex colours pass through) unless the lighting state
// is on.
void UploadLighting(GLuint program, const LightingUniforms& at, const RenderStateTable& states,
                    const LightTable& lights, const Matrix& view, const VertexLayout& layout);

}  // namespace platform::gfx
