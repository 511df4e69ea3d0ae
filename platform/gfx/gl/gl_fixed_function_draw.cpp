#include "platform/gfx/gl/gl_fixed_function_draw.h"

#include "platform/gfx/gl/gl_program.h"

#include <vector>

namespace platform::gfx {
namespace {

// Matrices go up as Direct3D stores them (rows of a row-vector matrix), which
// GLSL reads as the columns of the same map applied as M * p.
constexpr const char* kVertexShader = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 weights;
layout(location = 2) in vec4 indices;
layout(location = 3) in vec4 diffuse;
layout(location = 4) in vec2 uv;
layout(std140, binding = 0) uniform Palette { mat4 world[256]; };
uniform mat4 viewProjection;
uniform int weightCount;   // blend weights in use (0: world[0] alone)
uniform int indexed;       // matrices picked by the vertex's indices
uniform int textureCount;  // stage 0's texture transform: 2 components, or off
uniform mat4 texture0;
out vec4 colour;
out vec2 texCoord;
mat4 Matrix(int k) { return world[indexed != 0 ? int(indices[k] + 0.5) : k]; }
void main() {
  vec4 p = vec4(position, 1.0);
  vec4 placed;
  if (weightCount == 0) {
    placed = Matrix(0) * p;
  } else {
    float rest = 1.0;
    placed = vec4(0.0);
    for (int k = 0; k < weightCount; ++k) {
      placed += weights[k] * (Matrix(k) * p);
      rest -= weights[k];
    }
    placed += rest * (Matrix(weightCount) * p);
  }
  gl_Position = viewProjection * placed;
  colour = diffuse;
  // Two texture coordinates go through the transform as (u, v, 1, 0).
  texCoord = textureCount == 2 ? (texture0 * vec4(uv, 1.0, 0.0)).xy : uv;
}
)";

constexpr const char* kFragmentShader = R"(#version 450 core
in vec4 colour;
in vec2 texCoord;
uniform sampler2D stage0;
uniform int textured;
uniform ivec3 colourStage;   // operation, argument 1, argument 2
uniform ivec3 alphaStage;
uniform vec4 textureFactor;
uniform vec4 stageConstant;
uniform int alphaTest;       // the compare function, 0 when off
uniform float alphaReference;
out vec4 result;
vec4 Argument(int argument, vec4 texel) {
  int source = argument & 15;
  if (source == 0) return colour;         // diffuse
  if (source == 1) return colour;         // current: the diffuse colour at stage 0
  if (source == 2) return texel;          // texture
  if (source == 3) return textureFactor;  // texture factor
  if (source == 6) return stageConstant;  // constant
  return vec4(1.0);
}
vec4 Combine(ivec3 stage, vec4 texel) {
  vec4 a = Argument(stage.y, texel);
  vec4 b = Argument(stage.z, texel);
  if (stage.x == 2) return a;
  if (stage.x == 3) return b;
  if (stage.x == 4) return a * b;
  if (stage.x == 5) return a * b * 2.0;
  if (stage.x == 7) return a + b;
  return colour;  // disabled: the stage passes the diffuse colour on
}
bool Passes(float alpha) {
  if (alphaTest == 1) return false;
  if (alphaTest == 2) return alpha < alphaReference;
  if (alphaTest == 3) return alpha == alphaReference;
  if (alphaTest == 4) return alpha <= alphaReference;
  if (alphaTest == 5) return alpha > alphaReference;
  if (alphaTest == 6) return alpha != alphaReference;
  if (alphaTest == 7) return alpha >= alphaReference;
  return true;
}
void main() {
  vec4 texel = textured != 0 ? texture(stage0, texCoord) : vec4(1.0);
  vec4 rgb = Combine(colourStage, texel);
  vec4 alpha = Combine(alphaStage, texel);
  result = vec4(rgb.rgb, alpha.a);
  if (alphaTest != 0 && !Passes(floor(result.a * 255.0 + 0.5))) discard;
}
)";

void ColourOf(uint32_t argb, float out[4]) {
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = (argb >> 24) / 255.0f;
}

uint32_t StateOf(const RenderStateTable& states, uint32_t state) {
  uint32_t value = 0;
  states.Get(state, value);
  return value;
}

uint32_t StageOf(const StageStateTable& stages, uint32_t type) {
  uint32_t value = 0;
  stages.GetStage(0, type, value);
  return value;
}

}  // namespace

GlFixedFunctionDraw::~GlFixedFunctionDraw() {
  if (program_) glDeleteProgram(program_);
  if (palette_) glDeleteBuffers(1, &palette_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

HRESULT GlFixedFunctionDraw::Build() {
  program_ = LinkProgram(kVertexShader, kFragmentShader);
  if (!program_) {
    failed_ = true;
    return E_FAIL;
  }
  glProgramUniform1i(program_, glGetUniformLocation(program_, "stage0"), 0);
  glCreateBuffers(1, &palette_);
  glNamedBufferData(palette_, sizeof(Matrix) * kWorldMatrices, nullptr, GL_DYNAMIC_DRAW);
  glCreateVertexArrays(1, &vertexArray_);
  return S_OK;
}

HRESULT GlFixedFunctionDraw::Draw(const Input& in, const TransformTable& transforms,
                                  const RenderStateTable& states, const StageStateTable& stages) {
  if (failed_) return E_FAIL;
  if (!program_ && Failed(Build())) return E_FAIL;
  const VertexLayout& layout = *in.layout;

  // Attributes of this draw's format; missing parts read constants.
  glVertexArrayVertexBuffer(vertexArray_, 0, in.vertexBuffer, in.vertexOffset,
                            static_cast<GLsizei>(in.stride));
  glVertexArrayElementBuffer(vertexArray_, in.indexBuffer);
  auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalised, int32_t offset,
                       const float fallback[4]) {
    if (offset < 0) {
      glDisableVertexArrayAttrib(vertexArray_, index);
      glVertexAttrib4fv(index, fallback);
      return;
    }
    glEnableVertexArrayAttrib(vertexArray_, index);
    glVertexArrayAttribFormat(vertexArray_, index, size, type, normalised, static_cast<GLuint>(offset));
    glVertexArrayAttribBinding(vertexArray_, index, 0);
  };
  const float zero[4] = {0, 0, 0, 0};
  const float white[4] = {1, 1, 1, 1};
  attribute(0, 3, GL_FLOAT, GL_FALSE, 0, zero);
  attribute(1, static_cast<GLint>(layout.weights ? layout.weights : 1), GL_FLOAT, GL_FALSE,
            layout.weights ? 12 : -1, zero);
  attribute(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, layout.indices, zero);
  // The diffuse word is 0xAARRGGBB: its bytes are B, G, R, A.
  attribute(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, layout.diffuse, white);
  attribute(4, 2, GL_FLOAT, GL_FALSE, layout.uv, zero);

  // Blend weights in use: the render state, never more than the vertex holds.
  uint32_t weightCount = StateOf(states, kRsVertexBlend);
  if (weightCount > 3 || weightCount > layout.weights) weightCount = weightCount > 3 ? 0 : layout.weights;
  const bool indexed = StateOf(states, kRsIndexedVertexBlendEnable) != 0 && layout.indices >= 0;
  glNamedBufferSubData(palette_, 0, sizeof(Matrix) * kWorldMatrices, transforms.World().data());
  Matrix viewProjection;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += transforms.View().m[r][k] * transforms.Projection().m[k][c];
      viewProjection.m[r][c] = sum;
    }
  }
  glProgramUniformMatrix4fv(program_, glGetUniformLocation(program_, "viewProjection"), 1, GL_FALSE,
                            &viewProjection.m[0][0]);
  glProgramUniform1i(program_, glGetUniformLocation(program_, "weightCount"),
                     static_cast<GLint>(weightCount));
  glProgramUniform1i(program_, glGetUniformLocation(program_, "indexed"), indexed ? 1 : 0);
  glProgramUniform1i(program_, glGetUniformLocation(program_, "textureCount"),
                     static_cast<GLint>(StageOf(stages, kTssTextureTransformFlags) & 0xFF));
  glProgramUniformMatrix4fv(program_, glGetUniformLocation(program_, "texture0"), 1, GL_FALSE,
                            &transforms.Texture(0).m[0][0]);
  glProgramUniform1i(program_, glGetUniformLocation(program_, "textured"), in.texture != 0 ? 1 : 0);
  glProgramUniform3i(program_, glGetUniformLocation(program_, "colourStage"),
                     static_cast<GLint>(StageOf(stages, kTssColorOp)),
                     static_cast<GLint>(StageOf(stages, kTssColorArg1)),
                     static_cast<GLint>(StageOf(stages, kTssColorArg2)));
  glProgramUniform3i(program_, glGetUniformLocation(program_, "alphaStage"),
                     static_cast<GLint>(StageOf(stages, kTssAlphaOp)),
                     static_cast<GLint>(StageOf(stages, kTssAlphaArg1)),
                     static_cast<GLint>(StageOf(stages, kTssAlphaArg2)));
  float colour[4];
  ColourOf(StateOf(states, kRsTextureFactor), colour);
  glProgramUniform4fv(program_, glGetUniformLocation(program_, "textureFactor"), 1, colour);
  ColourOf(StageOf(stages, kTssConstant), colour);
  glProgramUniform4fv(program_, glGetUniformLocation(program_, "stageConstant"), 1, colour);
  const bool alphaTest = StateOf(states, kRsAlphaTestEnable) != 0;
  glProgramUniform1i(program_, glGetUniformLocation(program_, "alphaTest"),
                     alphaTest ? static_cast<GLint>(StateOf(states, kRsAlphaFunc)) : 0);
  glProgramUniform1f(program_, glGetUniformLocation(program_, "alphaReference"),
                     static_cast<float>(StateOf(states, kRsAlphaRef) & 0xFF));

  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, palette_);
  glBindTextureUnit(0, in.texture);
  const uint64_t indexSize = in.index32 ? 4 : 2;
  glDrawElementsBaseVertex(
      GL_TRIANGLES, static_cast<GLsizei>(in.indexCount), in.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(uintptr_t{in.startIndex} * indexSize), in.baseVertex);
  glBindVertexArray(0);
  glUseProgram(0);
  return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

}  // namespace platform::gfx
