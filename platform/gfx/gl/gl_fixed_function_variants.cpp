/*
 * Builds, links and caches one program per set of shader switches. For a new set, copies of the
 * shared fixed-function sources have each switch's uniform declaration rewritten as a constant and
 * the light loop replaced by one call per enabled light; the result is linked, its two stage
 * samplers are pointed at units 0 and 1, and its remaining uniforms' locations are looked up once.
 * Programs live in a map keyed by the switches, and the last one handed out is remembered so
 * consecutive requests with equal switches skip the map search.
 */
#include "platform/gfx/gl/gl_fixed_function_variants.h"

#include <string>
#include <string_view>

#include "platform/gfx/gl/gl_fixed_function_shader.h"
#include "platform/gfx/gl/gl_program.h"

namespace platform::gfx {
namespace {

// Turns the declaration "uniform TYPE NAME;" of the source into a constant.
void MakeConstant(std::string& source, std::string_view declaration, const std::string& value) {
  // Only the exact text "uniform TYPE NAME;" matches, and only its first occurrence is replaced:
  // "int lighting" with value "1" turns "uniform int lighting;" into "const int lighting = 1;".
  const std::string uniform = "uniform " + std::string(declaration) + ";";
  const size_t at = source.find(uniform);
  // Without a matching declaration the source is left unchanged and the value stays a uniform.
  if (at == std::string::npos) return;
  source.replace(at, uniform.size(), "const " + std::string(declaration) + " = " + value + ";");
}

std::string Int(int value) {
  return std::to_string(value);
}

// Writes a GLSL array constructor from count vectors of size ints laid out one after another: type
// "ivec2", size 2, values {0, 1, 2, 3}, count 2 gives "ivec2[2](ivec2(0, 1), ivec2(2, 3))".
std::string Vectors(const char* type, int size, const int* values, int count) {
  std::string text = std::string(type) + "[" + Int(count) + "](";
  for (int v = 0; v < count; ++v) {
    text += std::string(v ? ", " : "") + type + "(";
    for (int i = 0; i < size; ++i) text += (i ? ", " : "") + Int(values[v * size + i]);
    text += ")";
  }
  return text + ")";
}

// The lights' loop of the source written out as one call per enabled light
// with its slot and kind as constants.
void UnrollLights(std::string& source, const ShaderSwitches& s) {
  // Must match the source's loop character for character; if it differs, the replacement is
  // skipped and the loop stays dynamic.
  const std::string loop =
      "for (int i = 0; i < lightCount; ++i) AddLight(i, int(lightPosition[i].w + 0.5), p, n, toEye, ambient, "
      "lit, shine);";
  const size_t at = source.find(loop);
  if (at == std::string::npos) return;
  std::string calls;
  // Stops at the first zero type: types {1, 3, 0, ...} emit AddLight(0, 1, ...) and AddLight(1, 3,
  // ...). With no enabled light the loop is replaced by empty text.
  for (int i = 0; i < static_cast<int>(kMaxLights) && s[kSwitchLightTypes + i] != 0; ++i)
    calls += "AddLight(" + Int(i) + ", " + Int(s[kSwitchLightTypes + i]) +
             ", p, n, toEye, ambient, lit, shine);\n  ";
  source.replace(at, loop.size(), calls);
}

// The shaders' sources with the switches as constants.
std::string SpecialisedVertexShader(const ShaderSwitches& s) {
  std::string source = kFixedFunctionVertexShader;
  MakeConstant(source, "int weightCount", Int(s[kSwitchWeightCount]));
  MakeConstant(source, "int indexed", Int(s[kSwitchIndexed]));
  MakeConstant(source, "int lighting", Int(s[kSwitchLighting]));
  MakeConstant(source, "int normalizeNormals", Int(s[kSwitchNormalizeNormals]));
  MakeConstant(source, "int localViewer", Int(s[kSwitchLocalViewer]));
  MakeConstant(source, "int specularOn", Int(s[kSwitchSpecularOn]));
  // The four ints from kSwitchCoordinateIndex become two ivec2 values, one per stage.
  MakeConstant(source, "ivec2 coordinateIndex[2]", Vectors("ivec2", 2, &s[kSwitchCoordinateIndex], 2));
  MakeConstant(source, "ivec2 transformFlags[2]", Vectors("ivec2", 2, &s[kSwitchTransformFlags], 2));
  UnrollLights(source, s);
  return source;
}

std::string SpecialisedFragmentShader(const ShaderSwitches& s) {
  std::string source = kFixedFunctionFragmentShader;
  // textured is a single ivec2, not an array, so it is built directly rather than through Vectors.
  MakeConstant(source, "ivec2 textured",
               "ivec2(" + Int(s[kSwitchTextured]) + ", " + Int(s[kSwitchTextured + 1]) + ")");
  MakeConstant(source, "ivec3 colourStage[2]", Vectors("ivec3", 3, &s[kSwitchColourStage], 2));
  MakeConstant(source, "ivec3 alphaStage[2]", Vectors("ivec3", 3, &s[kSwitchAlphaStage], 2));
  // specularOn is declared in both shaders, and each source gets its own constant.
  MakeConstant(source, "int specularOn", Int(s[kSwitchSpecularOn]));
  MakeConstant(source, "int alphaTest", Int(s[kSwitchAlphaTest]));
  return source;
}

// A failed link (name 0) leaves every location at -1. Uniforms that became constants or that the
// compiler dropped also get -1, and GL ignores values sent to location -1.
GlFixedFunctionProgram Locate(GLuint name) {
  GlFixedFunctionProgram program;
  program.name = name;
  if (!name) return program;
  const auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
  program.view = at("view");
  program.projection = at("projection");
  program.worldCount = at("worldCount");
  program.textureMatrix = at("textureMatrix");
  program.stageConstant = at("stageConstant");
  program.textureFactor = at("textureFactor");
  program.alphaReference = at("alphaReference");
  program.lighting = LocateLightingUniforms(name);
  return program;
}

}  // namespace

// Entries whose link failed hold name 0 and have nothing to delete.
GlFixedFunctionVariants::~GlFixedFunctionVariants() {
  for (const auto& [switches, program] : programs_) {
    if (program.name) glDeleteProgram(program.name);
  }
}

GlFixedFunctionProgram& GlFixedFunctionVariants::Program(const ShaderSwitches& switches) {
  // Compares the arrays directly before searching the map. The pointers stay valid because map
  // nodes do not move and no entry is ever erased.
  if (last_ != nullptr && *lastSwitches_ == switches) return *last_;
  auto found = programs_.find(switches);
  if (found == programs_.end()) {
    // A failed link still stores an entry with name 0, so the same switches are not compiled again
    // on later calls.
    const GLuint name =
        LinkProgram(SpecialisedVertexShader(switches).c_str(), SpecialisedFragmentShader(switches).c_str());
    if (name) {
      const GLint units[2] = {0, 1};
      // The stage samplers' units never change, so they are set once here, through
      // glProgramUniform without binding the program.
      glProgramUniform1iv(name, glGetUniformLocation(name, "stageTexture"), 2, units);
    }
    found = programs_.emplace(switches, Locate(name)).first;
  }
  lastSwitches_ = &found->first;
  last_ = &found->second;
  return found->second;
}

}  // namespace platform::gfx
