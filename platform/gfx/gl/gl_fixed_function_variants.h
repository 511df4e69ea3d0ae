// Programs of the fixed-function path made for one set of switches each:
// the render and stage states that choose what the shaders do (blending,
// lighting, coordinate generation, the stages' operations, the alpha test)
// become constants of that program instead of uniforms, so the compiler
// drops every branch not taken. The kinds of the enabled lights are
// switches too: the light loop is written out as one block per light, its
// slot and kind constants. A software rasteriser's vertex stage runs a loop
// over a batch of vertices under per-vertex masks and every branch of its
// body; written out, a directional light costs a dot product. It also
// runs the fragment shader for every pixel drawn: one without the alpha
// test's discard lets the depth test run before it.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <map>

#include "platform/gfx/gl/gl_fixed_function_lights.h"
#include "platform/gfx/gl/gl_held_value.h"
#include "platform/gfx/matrix.h"

namespace platform::gfx {

// The switches, in the order of ShaderSwitch.
enum ShaderSwitch : int {
  kSwitchWeightCount,
  kSwitchIndexed,
  kSwitchLighting,
  kSwitchNormalizeNormals,
  kSwitchLocalViewer,
  kSwitchSpecularOn,
  kSwitchCoordinateIndex,                              // 4: stage 0 set, generation, stage 1 set, generation
  kSwitchTransformFlags = kSwitchCoordinateIndex + 4,  // 4: per stage count, projected
  kSwitchTextured = kSwitchTransformFlags + 4,         // 2: per stage
  kSwitchColourStage = kSwitchTextured + 2,            // 6: per stage operation, arguments 1 and 2
  kSwitchAlphaStage = kSwitchColourStage + 6,          // 6
  kSwitchAlphaTest = kSwitchAlphaStage + 6,
  kSwitchLightTypes,  // 8: per enabled light its type, 0 past them
  kSwitchCount = kSwitchLightTypes + 8
};

using ShaderSwitches = std::array<int, kSwitchCount>;

// A program with its uniforms' locations, looked up once when it is made
// (-1 for those its switches made constants), and the values they last got.
struct GlFixedFunctionProgram {
  GLuint name = 0;
  GLint view = -1, projection = -1, worldCount = -1, textureMatrix = -1;
  GLint stageConstant = -1, textureFactor = -1, alphaReference = -1;
  LightingUniforms lighting{};
  struct Held {
    HeldValue<Matrix> view, projection;
    HeldValue<GLint> worldCount;
    HeldValue<std::array<Matrix, 2>> textureMatrix;
    HeldValue<std::array<float, 8>> stageConstant;
    HeldValue<std::array<float, 4>> textureFactor;
    HeldValue<float> alphaReference;
  } held;
};

class GlFixedFunctionVariants {
 public:
  ~GlFixedFunctionVariants();
  // The program for these switches, made on first use; its name is 0 when
  // it does not build.
  GlFixedFunctionProgram& Program(const ShaderSwitches& switches);

 private:
  std::map<ShaderSwitches, GlFixedFunctionProgram> programs_;
  // The last one asked for: consecutive draws mostly share their switches.
  const ShaderSwitches* lastSwitches_ = nullptr;
  GlFixedFunctionProgram* last_ = nullptr;
};

}  // namespace platform::gfx
