// The fixed-function path of the OpenGL device for indexed draws from
// buffers: a program (gl_fixed_function_shader, made for the draw's switches
// by gl_fixed_function_variants) that blends each position
// and normal through up to four world matrices (from a uniform block of
// 256), lights the vertex when lighting is on, applies the view and the
// projection, generates and transforms the texture coordinates of stages 0
// and 1, and combines their textures, the diffuse and specular colours, the
// texture factor and the stage constants by the stages' operations, with
// the alpha test. Made on first use on the device's context.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <memory>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/gl/gl_fixed_function_variants.h"
#include "platform/gfx/gl/gl_stream_buffer.h"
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
    GLuint textures[2];         // stages 0 and 1; 0: none bound
    uint8_t highestBlendIndex;  // among the vertices drawn (0 without indices)
  };

  HRESULT Draw(const Input& input, const TransformTable& transforms, const RenderStateTable& states,
               const StageStateTable& stages, const LightTable& lights);
  // Storages the palette stream has made so far, and the bytes written into it.
  uint64_t StreamStorages() const { return palette_ ? palette_->Generation() : 0; }
  uint64_t StreamedBytes() const { return palette_ ? palette_->Written() : 0; }

 private:
  HRESULT Build();
  // The switches of this draw's program.
  static ShaderSwitches Switches(const Input& in, const RenderStateTable& states,
                                 const StageStateTable& stages, const LightTable& lights);
  // Where the first count world matrices are in the palette stream:
  // written again only when they differ from those of the last palette
  // written.
  GLintptr PaletteOffset(const std::array<Matrix, kWorldMatrices>& world, uint32_t count);
  // The vertex array's attributes for this layout (set again only when the
  // layout changed).
  void DescribeAttributes(const VertexLayout& layout);
  // The uniforms of this draw that changed since the program's last draw.
  void SendUniforms(GlFixedFunctionProgram& program, uint32_t worldCount, const TransformTable& transforms,
                    const RenderStateTable& states, const StageStateTable& stages);

  GlFixedFunctionVariants variants_;
  GLuint vertexArray_ = 0;
  VertexLayout attributes_;
  bool attributesSet_ = false;
  std::unique_ptr<GlStreamBuffer> palette_;
  std::array<Matrix, kWorldMatrices> lastPalette_{};
  uint32_t lastPaletteCount_ = 0;
  GLintptr lastPaletteOffset_ = -1;
  uint64_t lastPaletteGeneration_ = 0;
};

}  // namespace platform::gfx
