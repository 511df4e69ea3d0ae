// Puts the device's lighting into the fixed-function program: the enabled
// lights carried into camera space, the material and where each of its
// colours comes from, the global ambient and the lighting switches.
#pragma once
#include <epoxy/gl.h>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/render_states.h"

namespace platform::gfx {

// Lighting is off (vertex colours pass through) unless the lighting state
// is on.
void UploadLighting(GLuint program, const RenderStateTable& states, const LightTable& lights,
                    const Matrix& view, const VertexLayout& layout);

}  // namespace platform::gfx
