#include "platform/gfx/gl/gl_fixed_function_lights.h"

#include <cmath>

namespace platform::gfx {
namespace {

constexpr uint32_t kRsSpecularEnable = 29;
constexpr uint32_t kRsLocalViewer = 142;
constexpr uint32_t kRsNormalizeNormals = 143;
constexpr uint32_t kRsAmbientMaterialSource = 147;
constexpr uint32_t kRsEmissiveMaterialSource = 148;

uint32_t StateOf(const RenderStateTable& states, uint32_t state) {
  uint32_t value = 0;
  states.Get(state, value);
  return value;
}

// A point (w 1) or a direction (w 0) through a row-vector matrix.
Vector3f Through(const Matrix& m, const Vector3f& v, float w) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + w * m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + w * m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + w * m.m[3][2]};
}

Vector3f Normalised(const Vector3f& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0.0f) || !std::isfinite(length)) return {0.0f, 0.0f, 1.0f};
  return {v.x / length, v.y / length, v.z / length};
}

void Put(float* out, const ColorValue& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// A colour source of the render states, against what the vertex holds: a
// vertex colour the format lacks falls back to the material.
GLint SourceOf(const RenderStateTable& states, uint32_t state, const VertexLayout& layout) {
  if (StateOf(states, kRsColorVertex) == 0) return 0;
  const uint32_t source = StateOf(states, state);
  if (source == 1 && layout.diffuse >= 0) return 1;
  if (source == 2 && layout.specular >= 0) return 2;
  return 0;
}

}  // namespace

LightingUniforms LocateLightingUniforms(GLuint program) {
  const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  return {at("lighting"),      at("normalizeNormals"), at("localViewer"),   at("specularOn"),
          at("globalAmbient"), at("colourSources"),    at("material"),      at("power"),
          at("lightCount"),    at("lightDiffuse"),     at("lightSpecular"), at("lightAmbient"),
          at("lightPosition"), at("lightDirection"),   at("lightRange"),    at("lightFalloff")};
}

void UploadLighting(GLuint program, const LightingUniforms& at, const RenderStateTable& states,
                    const LightTable& lights, const Matrix& view, const VertexLayout& layout) {
  const bool lighting = StateOf(states, kRsLighting) != 0;
  glProgramUniform1i(program, at.lighting, lighting ? 1 : 0);
  glProgramUniform1i(program, at.normalizeNormals, StateOf(states, kRsNormalizeNormals) != 0 ? 1 : 0);
  glProgramUniform1i(program, at.localViewer, StateOf(states, kRsLocalViewer) != 0 ? 1 : 0);
  glProgramUniform1i(program, at.specularOn, lighting && StateOf(states, kRsSpecularEnable) != 0 ? 1 : 0);
  if (!lighting) return;

  const uint32_t ambient = StateOf(states, kRsAmbient);
  const float global[4] = {((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                           (ambient & 0xFF) / 255.0f, (ambient >> 24) / 255.0f};
  glProgramUniform4fv(program, at.globalAmbient, 1, global);
  glProgramUniform4i(program, at.colourSources, SourceOf(states, kRsDiffuseMaterialSource, layout),
                     SourceOf(states, kRsAmbientMaterialSource, layout),
                     SourceOf(states, kRsSpecularMaterialSource, layout),
                     SourceOf(states, kRsEmissiveMaterialSource, layout));
  const Material& material = lights.GetMaterial();
  float colours[16];
  Put(colours, material.diffuse);
  Put(colours + 4, material.ambient);
  Put(colours + 8, material.specular);
  Put(colours + 12, material.emissive);
  glProgramUniform4fv(program, at.material, 4, colours);
  glProgramUniform1f(program, at.power, std::isfinite(material.power) ? material.power : 0.0f);

  float diffuse[4 * kMaxLights], specular[4 * kMaxLights], lightAmbient[4 * kMaxLights];
  float position[4 * kMaxLights], direction[4 * kMaxLights], range[4 * kMaxLights], falloff[4 * kMaxLights];
  GLint count = 0;
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    bool enabled = false;
    Light light;
    if (lights.IsEnabled(i, enabled) != S_OK || !enabled || lights.GetLight(i, light) != S_OK) continue;
    const int k = 4 * count++;
    Put(diffuse + k, light.diffuse);
    Put(specular + k, light.specular);
    Put(lightAmbient + k, light.ambient);
    const Vector3f p = Through(view, light.position, 1.0f);
    position[k] = p.x;
    position[k + 1] = p.y;
    position[k + 2] = p.z;
    position[k + 3] = static_cast<float>(light.type);
    const Vector3f d = Normalised(Through(view, light.direction, 0.0f));
    direction[k] = d.x;
    direction[k + 1] = d.y;
    direction[k + 2] = d.z;
    direction[k + 3] = 0.0f;
    range[k] = light.range;
    range[k + 1] = light.falloff;
    range[k + 2] = std::cos(light.theta / 2.0f);
    range[k + 3] = std::cos(light.phi / 2.0f);
    falloff[k] = light.attenuation0;
    falloff[k + 1] = light.attenuation1;
    falloff[k + 2] = light.attenuation2;
    falloff[k + 3] = 0.0f;
  }
  glProgramUniform1i(program, at.lightCount, count);
  if (count == 0) return;
  glProgramUniform4fv(program, at.lightDiffuse, count, diffuse);
  glProgramUniform4fv(program, at.lightSpecular, count, specular);
  glProgramUniform4fv(program, at.lightAmbient, count, lightAmbient);
  glProgramUniform4fv(program, at.lightPosition, count, position);
  glProgramUniform4fv(program, at.lightDirection, count, direction);
  glProgramUniform4fv(program, at.lightRange, count, range);
  glProgramUniform4fv(program, at.lightFalloff, count, falloff);
}

}  // namespace platform::gfx
