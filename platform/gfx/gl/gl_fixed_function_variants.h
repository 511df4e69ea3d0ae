// Programs of the fixed-function path made for one set of switches each:
// the render and stage states that choose what the shaders do (blending,
// lighting, coordinate generation, the stages' operations, the alpha test)
// become constants of that program instead of uniforms, so the compiler
// drops every branch not taken. A software rasteriser runs the fragment
// shader for every pixel drawn: one without the alpha test's discard also
// lets the depth test run before it.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <map>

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
  kSwitchCount
};

using ShaderSwitches = std::array<int, kSwitchCount>;

class GlFixedFunctionVariants {
 public:
  ~GlFixedFunctionVariants();
  // The program for these switches, made on first use; 0 when it does not
  // build.
  GLuint Program(const ShaderSwitches& switches);

 private:
  std::map<ShaderSwitches, GLuint> programs_;
};

}  // namespace platform::gfx
