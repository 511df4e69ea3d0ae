#include "platform/gfx/gl/gl_fixed_function_draw.h"

#include <vector>

#include "platform/gfx/gl/gl_fixed_function_lights.h"
#include "platform/gfx/gl/gl_fixed_function_shader.h"
#include "platform/gfx/gl/gl_program.h"

namespace platform::gfx {
namespace {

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

uint32_t StageOf(const StageStateTable& stages, uint32_t stage, uint32_t type) {
  uint32_t value = 0;
  stages.GetStage(stage, type, value);
  return value;
}

GLint Int(uint32_t value) {
  return static_cast<GLint>(value);
}

}  // namespace

GlFixedFunctionDraw::~GlFixedFunctionDraw() {
  if (program_) glDeleteProgram(program_);
  if (palette_) glDeleteBuffers(1, &palette_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

HRESULT GlFixedFunctionDraw::Build() {
  program_ = LinkProgram(kFixedFunctionVertexShader, kFixedFunctionFragmentShader);
  if (!program_) {
    failed_ = true;
    return E_FAIL;
  }
  const GLint units[2] = {0, 1};
  glProgramUniform1iv(program_, glGetUniformLocation(program_, "stageTexture"), 2, units);
  glCreateBuffers(1, &palette_);
  glNamedBufferData(palette_, sizeof(Matrix) * kWorldMatrices, nullptr, GL_DYNAMIC_DRAW);
  glCreateVertexArrays(1, &vertexArray_);
  return S_OK;
}

HRESULT GlFixedFunctionDraw::Draw(const Input& in, const TransformTable& transforms,
                                  const RenderStateTable& states, const StageStateTable& stages,
                                  const LightTable& lights) {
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
  attribute(5, 3, GL_FLOAT, GL_FALSE, layout.normal, zero);
  attribute(6, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, layout.specular, zero);
  attribute(7, 2, GL_FLOAT, GL_FALSE, layout.uvSets > 1 ? layout.uv + 8 : -1, zero);

  // Blend weights in use: the render state, never more than the vertex holds.
  uint32_t weightCount = StateOf(states, kRsVertexBlend);
  if (weightCount > 3 || weightCount > layout.weights) weightCount = weightCount > 3 ? 0 : layout.weights;
  const bool indexed = StateOf(states, kRsIndexedVertexBlendEnable) != 0 && layout.indices >= 0;
  glNamedBufferSubData(palette_, 0, sizeof(Matrix) * kWorldMatrices, transforms.World().data());
  auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
  glProgramUniformMatrix4fv(program_, at("view"), 1, GL_FALSE, &transforms.View().m[0][0]);
  glProgramUniformMatrix4fv(program_, at("projection"), 1, GL_FALSE, &transforms.Projection().m[0][0]);
  glProgramUniform1i(program_, at("weightCount"), Int(weightCount));
  glProgramUniform1i(program_, at("indexed"), indexed ? 1 : 0);
  GLint coordinates[4];
  GLint flags[4];
  GLint colourStages[6];
  GLint alphaStages[6];
  float constants[8];
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t index = StageOf(stages, s, kTssTexCoordIndex);
    coordinates[2 * s] = Int(index & 0xFFFF);
    coordinates[2 * s + 1] = Int(index >> 16);
    const uint32_t transform = StageOf(stages, s, kTssTextureTransformFlags);
    flags[2 * s] = Int(transform & 0xFF);
    flags[2 * s + 1] = (transform & kTransformProjected) != 0 ? 1 : 0;
    for (uint32_t k = 0; k < 3; ++k) {
      colourStages[3 * s + k] = Int(StageOf(stages, s, kTssColorOp + k));
      alphaStages[3 * s + k] = Int(StageOf(stages, s, kTssAlphaOp + k));
    }
    ColourOf(StageOf(stages, s, kTssConstant), constants + 4 * s);
  }
  glProgramUniform2iv(program_, at("coordinateIndex"), 2, coordinates);
  glProgramUniform2iv(program_, at("transformFlags"), 2, flags);
  const Matrix textureMatrices[2] = {transforms.Texture(0), transforms.Texture(1)};
  glProgramUniformMatrix4fv(program_, at("textureMatrix"), 2, GL_FALSE, &textureMatrices[0].m[0][0]);
  glProgramUniform2i(program_, at("textured"), in.textures[0] != 0 ? 1 : 0, in.textures[1] != 0 ? 1 : 0);
  glProgramUniform3iv(program_, at("colourStage"), 2, colourStages);
  glProgramUniform3iv(program_, at("alphaStage"), 2, alphaStages);
  glProgramUniform4fv(program_, at("stageConstant"), 2, constants);
  float colour[4];
  ColourOf(StateOf(states, kRsTextureFactor), colour);
  glProgramUniform4fv(program_, at("textureFactor"), 1, colour);
  const bool alphaTest = StateOf(states, kRsAlphaTestEnable) != 0;
  glProgramUniform1i(program_, at("alphaTest"), alphaTest ? Int(StateOf(states, kRsAlphaFunc)) : 0);
  glProgramUniform1f(program_, at("alphaReference"), static_cast<float>(StateOf(states, kRsAlphaRef) & 0xFF));
  UploadLighting(program_, states, lights, transforms.View(), layout);

  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, palette_);
  glBindTextureUnit(0, in.textures[0]);
  glBindTextureUnit(1, in.textures[1]);
  const uint64_t indexSize = in.index32 ? 4 : 2;
  glDrawElementsBaseVertex(
      GL_TRIANGLES, static_cast<GLsizei>(in.indexCount), in.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(uintptr_t{in.startIndex} * indexSize), in.baseVertex);
  glBindVertexArray(0);
  glBindTextureUnit(1, 0);
  glUseProgram(0);
  return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

}  // namespace platform::gfx
