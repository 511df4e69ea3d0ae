/*
 * Turns the light table, material and lighting render states into the fixed-function program's
 * lighting uniforms. GatherLighting packs one draw's values, carrying the enabled lights into
 * camera space with the view matrix and compacting them in slot order. EnabledLightTypes walks the
 * slots in the same order, so the type a program was built for matches the light at each array
 * position. UploadLighting compares the packed values with what the program last got and sends
 * only what differs.
 */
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
  // Row vector times matrix: with w 0 the translation row drops out, so directions only turn.
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + w * m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + w * m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + w * m.m[3][2]};
}

Vector3f Normalised(const Vector3f& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero, NaN or infinite length gives +z instead of a division.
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
  // With vertex colours off, every colour comes from the material (0). Source 1 without a diffuse
  // colour in the layout also falls back to 0.
  if (StateOf(states, kRsColorVertex) == 0) return 0;
  const uint32_t source = StateOf(states, state);
  if (source == 1 && layout.diffuse >= 0) return 1;
  if (source == 2 && layout.specular >= 0) return 2;
  return 0;
}

// The light of slot index when it is enabled.
bool EnabledLight(const LightTable& lights, uint32_t index, Light& light) {
  bool enabled = false;
  // A slot counts only when both queries succeed and it is enabled; a failing query skips the
  // slot.
  return lights.IsEnabled(index, enabled) == S_OK && enabled && lights.GetLight(index, light) == S_OK;
}

}  // namespace

std::array<int, kMaxLights> EnabledLightTypes(const LightTable& lights) {
  std::array<int, kMaxLights> types{};
  size_t count = 0;
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    Light light;
    // Types pack to the front: with slots 0 and 3 enabled, types[0] and types[1] are filled and
    // the rest stay 0.
    if (EnabledLight(lights, i, light)) types[count++] = static_cast<int>(light.type);
  }
  return types;
}

LightingUniforms LocateLightingUniforms(GLuint program) {
  // A name the linked variant does not use locates as -1, and GL ignores uniform calls at -1, so
  // uploads need no per-variant checks.
  const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  return {at("lighting"),
          at("normalizeNormals"),
          at("localViewer"),
          at("specularOn"),
          at("globalAmbient"),
          at("colourSources"),
          at("material"),
          at("power"),
          at("lightCount"),
          at("lightDiffuse"),
          at("lightSpecular"),
          at("lightAmbient"),
          at("lightPosition"),
          at("lightDirection"),
          at("lightRange"),
          at("lightFalloff"),
          {},
          {}};
}

LightingValues GatherLighting(const RenderStateTable& states, const LightTable& lights, const Matrix& view,
                              const VertexLayout& layout) {
  LightingValues v;
  const bool lighting = StateOf(states, kRsLighting) != 0;
  v.switches = {lighting ? 1 : 0, StateOf(states, kRsNormalizeNormals) != 0 ? 1 : 0,
                StateOf(states, kRsLocalViewer) != 0 ? 1 : 0,
                lighting && StateOf(states, kRsSpecularEnable) != 0 ? 1 : 0};
  // Unlit, everything but the switches stays zero, so unlit draws compare equal among themselves.
  if (!lighting) return v;

  const uint32_t ambient = StateOf(states, kRsAmbient);
  v.globalAmbient = {((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                     (ambient & 0xFF) / 255.0f, (ambient >> 24) / 255.0f};
  v.colourSources = {SourceOf(states, kRsDiffuseMaterialSource, layout),
                     SourceOf(states, kRsAmbientMaterialSource, layout),
                     SourceOf(states, kRsSpecularMaterialSource, layout),
                     SourceOf(states, kRsEmissiveMaterialSource, layout)};
  const Material& material = lights.GetMaterial();
  Put(&v.material[0], material.diffuse);
  Put(&v.material[4], material.ambient);
  Put(&v.material[8], material.specular);
  Put(&v.material[12], material.emissive);
  // A non-finite power becomes 0, so the shader's pow gets a number.
  v.power = std::isfinite(material.power) ? material.power : 0.0f;

  for (uint32_t i = 0; i < kMaxLights; ++i) {
    Light light;
    if (!EnabledLight(lights, i, light)) continue;
    // lightCount counts only enabled lights, so k is the compacted position, not the slot.
    const size_t k = 4 * size_t(v.lightCount++);
    Put(&v.diffuse[k], light.diffuse);
    Put(&v.specular[k], light.specular);
    Put(&v.ambient[k], light.ambient);
    const Vector3f p = Through(view, light.position, 1.0f);
    v.position[k] = p.x;
    v.position[k + 1] = p.y;
    v.position[k + 2] = p.z;
    // The type rides in w, and the shader rounds it back.
    v.position[k + 3] = static_cast<float>(light.type);
    const Vector3f d = Normalised(Through(view, light.direction, 0.0f));
    v.direction[k] = d.x;
    v.direction[k + 1] = d.y;
    v.direction[k + 2] = d.z;
    v.range[k] = light.range;
    v.range[k + 1] = light.falloff;
    // Cones go as cosines of half angles: a theta of π/2 gives cos(π/4), about 0.707, the shader's
    // inner limit.
    v.range[k + 2] = std::cos(light.theta / 2.0f);
    v.range[k + 3] = std::cos(light.phi / 2.0f);
    v.falloff[k] = light.attenuation0;
    v.falloff[k + 1] = light.attenuation1;
    v.falloff[k + 2] = light.attenuation2;
  }
  return v;
}

void UploadLighting(GLuint program, LightingUniforms& at, const RenderStateTable& states,
                    const LightTable& lights, const Matrix& view, const VertexLayout& layout) {
  const LightingValues v = GatherLighting(states, lights, view, layout);
  // The switches are sent on any change, lit or not, because the shader always reads them.
  if (at.heldSwitches.Changed(v.switches)) {
    glProgramUniform1i(program, at.lighting, v.switches[0]);
    glProgramUniform1i(program, at.normalizeNormals, v.switches[1]);
    glProgramUniform1i(program, at.localViewer, v.switches[2]);
    glProgramUniform1i(program, at.specularOn, v.switches[3]);
  }
  // With lighting off the rest is not read: it waits for the next lit draw.
  if (v.switches[0] == 0 || !at.heldLighting.Changed(v)) return;
  glProgramUniform4fv(program, at.globalAmbient, 1, v.globalAmbient.data());
  glProgramUniform4iv(program, at.colourSources, 1, v.colourSources.data());
  glProgramUniform4fv(program, at.material, 4, v.material.data());
  glProgramUniform1f(program, at.power, v.power);
  glProgramUniform1i(program, at.lightCount, v.lightCount);
  // The shader loops only below lightCount, so with no lights the arrays are not sent.
  if (v.lightCount == 0) return;
  glProgramUniform4fv(program, at.lightDiffuse, v.lightCount, v.diffuse.data());
  glProgramUniform4fv(program, at.lightSpecular, v.lightCount, v.specular.data());
  glProgramUniform4fv(program, at.lightAmbient, v.lightCount, v.ambient.data());
  glProgramUniform4fv(program, at.lightPosition, v.lightCount, v.position.data());
  glProgramUniform4fv(program, at.lightDirection, v.lightCount, v.direction.data());
  glProgramUniform4fv(program, at.lightRange, v.lightCount, v.range.data());
  glProgramUniform4fv(program, at.lightFalloff, v.lightCount, v.falloff.data());
}

}  // namespace platform::gfx
