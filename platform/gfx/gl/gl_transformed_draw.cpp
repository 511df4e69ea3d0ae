/*
 * Draws caller-supplied screen-space vertices through a small shader program of its own. The first
 * Draw builds the program, the vertex array and the stream buffer; a failed link sets failed_, and
 * every later Draw then returns E_FAIL without trying again. Each Draw writes the vertices into
 * the stream and points binding 0 at the offset they got. It then sets the viewport and textured
 * uniforms, draws, and leaves the program and the vertex array unbound.
 */
#include "platform/gfx/gl/gl_transformed_draw.h"

#include "platform/gfx/gl/gl_program.h"

#include <cstddef>

namespace platform::gfx {

namespace {

// Adding 0.5 moves a Direct3D pixel centre onto GL's. Dividing by the viewport size and scaling
// gives -1..1, with y flipped. Multiplying by w, the reciprocal of position.w, keeps interpolation
// perspective-correct. Example: with a viewport of 0,0,800x600, x = 0 gives 0.5/800*2-1 =
// -0.99875, the centre of the leftmost column.
constexpr const char* kVertexShader = R"(#version 450 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 uv;
uniform vec4 viewport;
out vec4 colour;
out vec2 texCoord;
void main() {
  float w = position.w != 0.0 ? 1.0 / position.w : 1.0;
  vec2 ndc = vec2((position.x + 0.5 - viewport.x) / viewport.z * 2.0 - 1.0,
                  1.0 - (position.y + 0.5 - viewport.y) / viewport.w * 2.0);
  gl_Position = vec4(ndc * w, position.z * w, w);
  colour = diffuse;
  texCoord = uv;
}
)";

// When textured is 0 the sampler is never read and the output is the diffuse colour alone.
constexpr const char* kFragmentShader = R"(#version 450 core
in vec4 colour;
in vec2 texCoord;
uniform sampler2D stage0;
uniform int textured;
out vec4 result;
void main() {
  result = textured != 0 ? colour * texture(stage0, texCoord) : colour;
}
)";

// 8 << 20 bytes, an 8 MiB ring.
constexpr GLsizeiptr kVertexRing = GLsizeiptr{8} << 20;

}  // namespace

GlTransformedDraw::~GlTransformedDraw() {
  if (program_) glDeleteProgram(program_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

HRESULT GlTransformedDraw::Build() {
  program_ = LinkProgram(kVertexShader, kFragmentShader);
  if (!program_) {
    failed_ = true;
    return E_FAIL;
  }
  viewportLocation_ = glGetUniformLocation(program_, "viewport");
  texturedLocation_ = glGetUniformLocation(program_, "textured");
  // The sampler is tied to unit 0 once, because Draw always binds its texture to unit 0.
  glProgramUniform1i(program_, glGetUniformLocation(program_, "stage0"), 0);

  // A few frames of vertices: an idle UI of 500 windows streams 1.5 MiB a
  // frame.
  vertices_ = std::make_unique<GlStreamBuffer>(kVertexRing, 16);
  // Only the attribute formats are fixed here. The buffer, offset and stride are bound on each
  // Draw, because every write lands at a new offset in the ring.
  glCreateVertexArrays(1, &vertexArray_);
  glVertexArrayAttribFormat(vertexArray_, 0, 4, GL_FLOAT, GL_FALSE, offsetof(TransformedVertex, x));
  // The diffuse word is 0xAARRGGBB: its bytes are B, G, R, A.
  glVertexArrayAttribFormat(vertexArray_, 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                            offsetof(TransformedVertex, diffuse));
  glVertexArrayAttribFormat(vertexArray_, 2, 2, GL_FLOAT, GL_FALSE, offsetof(TransformedVertex, u));
  // All three attributes read one interleaved record per vertex from binding 0.
  for (GLuint attribute = 0; attribute < 3; ++attribute) {
    glEnableVertexArrayAttrib(vertexArray_, attribute);
    glVertexArrayAttribBinding(vertexArray_, attribute, 0);
  }
  return S_OK;
}

HRESULT GlTransformedDraw::Draw(GLenum mode, const void* vertices, uint32_t count, uint32_t stride,
                                const Viewport& viewport, GLuint texture) {
  if (failed_) return E_FAIL;
  // Build runs only on the first Draw. After a failed Build, failed_ stops the call above instead.
  if (!program_ && Failed(Build())) return E_FAIL;
  // The byte count is worked out in 64 bits so count * stride cannot wrap; a negative offset means
  // the write was not placed.
  const GLintptr offset = vertices_->Write(vertices, static_cast<GLsizeiptr>(uint64_t{count} * stride));
  if (offset < 0) return E_FAIL;
  glVertexArrayVertexBuffer(vertexArray_, 0, vertices_->Name(), offset, static_cast<GLsizei>(stride));
  glProgramUniform4f(program_, viewportLocation_, static_cast<float>(viewport.x),
                     static_cast<float>(viewport.y), static_cast<float>(viewport.width),
                     static_cast<float>(viewport.height));
  glProgramUniform1i(program_, texturedLocation_, texture != 0 ? 1 : 0);
  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  glBindTextureUnit(0, texture);
  glDrawArrays(mode, 0, static_cast<GLsizei>(count));
  glBindVertexArray(0);
  glUseProgram(0);
  // glGetError also reports errors left over from GL calls made before this Draw.
  return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

}  // namespace platform::gfx
