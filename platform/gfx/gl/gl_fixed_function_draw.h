// The fixed-function path of the OpenGL device for indexed draws from
// buffers: one program (gl_fixed_function_shader) that blends each position
// and normal through up to four world matrices (from a uniform block of
// 256), lights the vertex when lighting is on, applies the view and the
// projection, generates and transforms the texture coordinates of stages 0
// and 1, and combines their textures, the diffuse and specular colours, the
// texture factor and the stage constants by the stages' operations, with
// the alpha test. Made on first use on the device's context.
#pragma once
#include <epoxy/gl.h>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace platform::gfx {

class GlFixedFunctionDraw {
 public:
  ~GlFixedFunctionDraw();

  struct Input {
    const VertexLayout* layout;
    GLuint vertexBuffer;
    uint32_t vertexOffset;
    uint32_t stride;
    GLuint indexBuffer;
    bool index32;
    int32_t baseVertex;
    uint32_t startIndex;
    uint32_t indexCount;
    GLuint textures[2];  // stages 0 and 1; 0: none bound
  };

  HRESULT Draw(const Input& input, const TransformTable& transforms, const RenderStateTable& states,
               const StageStateTable& stages, const LightTable& lights);

 private:
  HRESULT Build();

  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint palette_ = 0;
  bool failed_ = false;
};

}  // namespace platform::gfx
