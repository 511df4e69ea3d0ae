/*
 * Issues one fixed-function indexed draw on OpenGL. On first use Draw builds the palette stream
 * and vertex array. Each draw then describes the vertex array for its layout, derives the program
 * switches from the render, stage and light states, and takes the matching program from the
 * variants. It places the world matrices the vertices name in the palette stream, sends changed
 * uniforms and lighting, binds everything and draws. The attribute layout, the last palette and
 * each program's held uniforms are kept across draws, so repeated state costs no GL calls.
 */
#include "platform/gfx/gl/gl_fixed_function_draw.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/gl/gl_fixed_function_lights.h"

namespace platform::gfx {
namespace {

constexpr uint32_t kRsSpecularEnable = 29;
constexpr uint32_t kRsLocalViewer = 142;
constexpr uint32_t kRsNormalizeNormals = 143;

// Unpacks a 0xAARRGGBB word into RGBA floats in [0, 1]: 0x80FF0000 gives (1, 0, 0, 128 / 255).
void ColourOf(uint32_t argb, float out[4]) {
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = (argb >> 24) / 255.0f;
}

// Get's result is ignored, so a state the table does not write reads as 0.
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

// A 4 MiB ring that every draw's palettes share.
constexpr GLsizeiptr kPaletteRing = GLsizeiptr{4} << 20;

GLint Int(uint32_t value) {
  return static_cast<GLint>(value);
}

}  // namespace

GlFixedFunctionDraw::~GlFixedFunctionDraw() {
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

HRESULT GlFixedFunctionDraw::Build() {
  // The context's uniform offset alignment lets each written palette start a bound block range;
  // 256 remains only if the query writes nothing.
  GLint alignment = 256;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
  // Many frames of palettes: a home frame's take a few hundred KiB.
  palette_ = std::make_unique<GlStreamBuffer>(kPaletteRing, alignment,
                                              static_cast<GLsizeiptr>(sizeof(Matrix) * kWorldMatrices));
  glCreateVertexArrays(1, &vertexArray_);
  return S_OK;
}

ShaderSwitches GlFixedFunctionDraw::Switches(const Input& in, const RenderStateTable& states,
                                             const StageStateTable& stages, const LightTable& lights) {
  // The layout is dereferenced unchecked, so every input must carry one.
  const VertexLayout& layout = *in.layout;
  ShaderSwitches s{};
  // Blend weights in use: the render state, never more than the vertex holds.
  uint32_t weightCount = StateOf(states, kRsVertexBlend);
  // A blend state above 3 turns blending off, and one the vertex cannot feed is cut to the weights
  // it holds: state 2 with layout.weights 1 gives 1, and state 4 gives 0.
  if (weightCount > 3 || weightCount > layout.weights) weightCount = weightCount > 3 ? 0 : layout.weights;
  s[kSwitchWeightCount] = Int(weightCount);
  // Indexed blending needs both the state and index bytes in the vertex (an offset of 0 or more).
  s[kSwitchIndexed] = StateOf(states, kRsIndexedVertexBlendEnable) != 0 && layout.indices >= 0 ? 1 : 0;
  const bool lighting = StateOf(states, kRsLighting) != 0;
  s[kSwitchLighting] = lighting ? 1 : 0;
  s[kSwitchNormalizeNormals] = StateOf(states, kRsNormalizeNormals) != 0 ? 1 : 0;
  s[kSwitchLocalViewer] = StateOf(states, kRsLocalViewer) != 0 ? 1 : 0;
  s[kSwitchSpecularOn] = lighting && StateOf(states, kRsSpecularEnable) != 0 ? 1 : 0;
  if (lighting) {
    // The enabled lights' types become part of the switches, so each mix of light kinds gets its
    // own program, while unlit draws leave them zero.
    const std::array<int, kMaxLights> types = EnabledLightTypes(lights);
    std::copy(types.begin(), types.end(), s.begin() + kSwitchLightTypes);
  }
  for (uint32_t stage = 0; stage < 2; ++stage) {
    // The low 16 bits pick the coordinate set and the high 16 the generation: 0x10001 gives set 1,
    // generation 1.
    const uint32_t index = StageOf(stages, stage, kTssTexCoordIndex);
    s[kSwitchCoordinateIndex + 2 * stage] = Int(index & 0xFFFF);
    s[kSwitchCoordinateIndex + 2 * stage + 1] = Int(index >> 16);
    const uint32_t transform = StageOf(stages, stage, kTssTextureTransformFlags);
    s[kSwitchTransformFlags + 2 * stage] = Int(transform & 0xFF);
    s[kSwitchTransformFlags + 2 * stage + 1] = (transform & kTransformProjected) != 0 ? 1 : 0;
    s[kSwitchTextured + stage] = in.textures[stage] != 0 ? 1 : 0;
    // The operation and its two arguments are three consecutive stage-state types, starting at the
    // colour or alpha operation.
    for (uint32_t k = 0; k < 3; ++k) {
      s[kSwitchColourStage + 3 * stage + k] = Int(StageOf(stages, stage, kTssColorOp + k));
      s[kSwitchAlphaStage + 3 * stage + k] = Int(StageOf(stages, stage, kTssAlphaOp + k));
    }
  }
  // The compare function doubles as the on flag, so 0 means no test.
  s[kSwitchAlphaTest] = StateOf(states, kRsAlphaTestEnable) != 0 ? Int(StateOf(states, kRsAlphaFunc)) : 0;
  return s;
}

GLintptr GlFixedFunctionDraw::PaletteOffset(const std::array<Matrix, kWorldMatrices>& world, uint32_t count) {
  const size_t bytes = sizeof(Matrix) * count;
  // Reuse needs the same stream storage, at least as many matrices written last time, and the
  // first count equal: after writing 4, a draw needing the same first 2 gets the same offset.
  if (lastPaletteOffset_ >= 0 && lastPaletteGeneration_ == palette_->Generation() &&
      lastPaletteCount_ >= count && std::memcmp(lastPalette_.data(), world.data(), bytes) == 0) {
    return lastPaletteOffset_;
  }
  // The block's range is bound whole, but the draw reads only the matrices
  // its vertices name, so only those are copied.
  lastPaletteOffset_ = palette_->Write(world.data(), static_cast<GLsizeiptr>(bytes));
  lastPaletteGeneration_ = palette_->Generation();
  lastPaletteCount_ = count;
  std::memcpy(lastPalette_.data(), world.data(), bytes);
  return lastPaletteOffset_;
}

void GlFixedFunctionDraw::DescribeAttributes(const VertexLayout& layout) {
  // Layouts compare whole, so any changed offset or count describes every attribute again.
  if (attributesSet_ && layout == attributes_) return;
  // Attributes of this draw's format; missing parts read constants.
  auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalised, int32_t offset,
                       const float fallback[4]) {
    // An absent part is disabled, and the shader reads the constant set here, for example white
    // for a missing diffuse colour.
    if (offset < 0) {
      glDisableVertexArrayAttrib(vertexArray_, index);
      glVertexAttrib4fv(index, fallback);
      return;
    }
    glEnableVertexArrayAttrib(vertexArray_, index);
    glVertexArrayAttribFormat(vertexArray_, index, size, type, normalised, static_cast<GLuint>(offset));
    // Every attribute reads binding 0, the one buffer Draw attaches.
    glVertexArrayAttribBinding(vertexArray_, index, 0);
  };
  const float zero[4] = {0, 0, 0, 0};
  const float white[4] = {1, 1, 1, 1};
  attribute(0, 3, GL_FLOAT, GL_FALSE, 0, zero);
  // Weights follow the three position floats at byte 12; with none, the attribute is disabled and
  // reads zero.
  attribute(1, static_cast<GLint>(layout.weights ? layout.weights : 1), GL_FLOAT, GL_FALSE,
            layout.weights ? 12 : -1, zero);
  attribute(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, layout.indices, zero);
  // The diffuse word is 0xAARRGGBB: its bytes are B, G, R, A.
  attribute(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, layout.diffuse, white);
  attribute(4, 2, GL_FLOAT, GL_FALSE, layout.uv, zero);
  attribute(5, 3, GL_FLOAT, GL_FALSE, layout.normal, zero);
  attribute(6, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, layout.specular, zero);
  // The second pair sits 8 bytes after the first and exists only with two or more sets.
  attribute(7, 2, GL_FLOAT, GL_FALSE, layout.uvSets > 1 ? layout.uv + 8 : -1, zero);
  attributes_ = layout;
  attributesSet_ = true;
}

void GlFixedFunctionDraw::SendUniforms(GlFixedFunctionProgram& program, uint32_t worldCount,
                                       const TransformTable& transforms, const RenderStateTable& states,
                                       const StageStateTable& stages) {
  const GLuint name = program.name;
  GlFixedFunctionProgram::Held& held = program.held;
  // Each uniform is sent only when the program's held copy differs; the copies are kept per
  // program because each GL program keeps its own uniform values.
  if (held.view.Changed(transforms.View()))
    glProgramUniformMatrix4fv(name, program.view, 1, GL_FALSE, &transforms.View().m[0][0]);
  if (held.projection.Changed(transforms.Projection()))
    glProgramUniformMatrix4fv(name, program.projection, 1, GL_FALSE, &transforms.Projection().m[0][0]);
  if (held.worldCount.Changed(static_cast<GLint>(worldCount)))
    glProgramUniform1i(name, program.worldCount, static_cast<GLint>(worldCount));
  const std::array<Matrix, 2> textureMatrices = {transforms.Texture(0), transforms.Texture(1)};
  if (held.textureMatrix.Changed(textureMatrices))
    glProgramUniformMatrix4fv(name, program.textureMatrix, 2, GL_FALSE, &textureMatrices[0].m[0][0]);
  std::array<float, 8> constants;
  for (uint32_t s = 0; s < 2; ++s) ColourOf(StageOf(stages, s, kTssConstant), &constants[4 * s]);
  if (held.stageConstant.Changed(constants))
    glProgramUniform4fv(name, program.stageConstant, 2, constants.data());
  std::array<float, 4> colour;
  ColourOf(StateOf(states, kRsTextureFactor), colour.data());
  if (held.textureFactor.Changed(colour)) glProgramUniform4fv(name, program.textureFactor, 1, colour.data());
  // Only the low byte counts, matching the shader's alpha scaled to 0..255 and rounded: 0x180
  // tests against 128.
  const float reference = static_cast<float>(StateOf(states, kRsAlphaRef) & 0xFF);
  if (held.alphaReference.Changed(reference)) glProgramUniform1f(name, program.alphaReference, reference);
}

HRESULT GlFixedFunctionDraw::Draw(const Input& in, const TransformTable& transforms,
                                  const RenderStateTable& states, const StageStateTable& stages,
                                  const LightTable& lights) {
  if (!palette_ && Failed(Build())) return E_FAIL;
  const VertexLayout& layout = *in.layout;
  DescribeAttributes(layout);
  // Buffers are attached on every draw, since they change per input, unlike the cached formats.
  glVertexArrayVertexBuffer(vertexArray_, 0, in.vertexBuffer, in.vertexOffset,
                            static_cast<GLsizei>(in.stride));
  glVertexArrayElementBuffer(vertexArray_, in.indexBuffer);

  const ShaderSwitches switches = Switches(in, states, stages, lights);
  GlFixedFunctionProgram& program = variants_.Program(switches);
  if (!program.name) return E_FAIL;
  // At least one matrix, so that the block always has storage behind it.
  const uint32_t worldCount = std::max<uint32_t>(transforms.WorldInUse(), 1);
  // The matrices the vertices name: by their indices, or the first ones,
  // one per weight and one for the rest.
  const uint32_t named = switches[kSwitchIndexed] != 0
                             ? uint32_t{in.highestBlendIndex} + 1
                             : static_cast<uint32_t>(switches[kSwitchWeightCount]) + 1;
  // The count is capped by worldCount, because the shader uses the identity for any index at or
  // past it. For example, weightCount 2 without indices writes 3 matrices.
  const GLintptr paletteOffset = PaletteOffset(transforms.World(), std::min(named, worldCount));
  if (paletteOffset < 0) return E_FAIL;
  // glProgramUniform needs no bound program, so uniforms can go before glUseProgram.
  SendUniforms(program, worldCount, transforms, states, stages);
  UploadLighting(program.name, program.lighting, states, lights, transforms.View(), layout);

  // The program, the vertex array and the textures stay bound after the
  // draw: binding the same again costs the driver nothing, where undoing
  // and redoing them made it validate its state anew for every draw.
  glUseProgram(program.name);
  glBindVertexArray(vertexArray_);
  // The range covers the whole block the shader declares, however few matrices were written.
  glBindBufferRange(GL_UNIFORM_BUFFER, 0, palette_->Name(), paletteOffset, sizeof(Matrix) * kWorldMatrices);
  glBindTextureUnit(0, in.textures[0]);
  glBindTextureUnit(1, in.textures[1]);
  // The start index becomes a byte offset into the element buffer: index 30 of 16-bit indices
  // begins at byte 60.
  const uint64_t indexSize = in.index32 ? 4 : 2;
  glDrawElementsBaseVertex(
      GL_TRIANGLES, static_cast<GLsizei>(in.indexCount), in.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(uintptr_t{in.startIndex} * indexSize), in.baseVertex);
  // Any error left on the context makes the draw report failure.
  return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

}  // namespace platform::gfx
