/*
 * Provides the steps that particle and ribbon effects share: clamping floats into colour bytes and
 * counts, setting blend states, resolving an engine texture to a device texture, and filling and
 * drawing the shared quad vertex buffer. BeginEffectDraw binds the texture, blending and shared
 * buffers and returns the vertex buffer, which DrawQuadBatch then fills and draws from.
 */
#include "engine/model/effects/effect_quads.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/sprite_texture.h"
#include "engine/model/render_presets.h"
#include "platform/gfx/buffer.h"
#include "platform/gfx/fvf.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/texture.h"

namespace VL3D::Effects {

using namespace platform::gfx;

uint32_t ToByte(float value) {
  // The negated comparison also catches NaN; 300.7 gives 255 and 12.9 gives 12.
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint32_t>(value);
}

uint32_t PackColour(float alpha, float first, float second, float third) {
  return ToByte(alpha) << 24 | ToByte(first) << 16 | ToByte(second) << 8 | ToByte(third);
}

uint32_t BoundedCount(double value, uint32_t limit) {
  // As in ToByte, NaN and non-positive values give 0, and positive infinity reaches the limit.
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(limit)) return limit;
  return static_cast<uint32_t>(value);
}

HRESULT ApplyEffectBlend(IDevice& device, const EffectBlend& blend) {
  const HRESULT hr = device.SetRenderState(kRsDestBlend, blend.destination);
  // Stops at the first failing render state and returns its result.
  return Failed(hr) ? hr : device.SetRenderState(kRsBlendOp, blend.operation);
}

ITexture* ReadyDeviceTexture(CVLResourceBase* texture) {
  // Only sprite textures qualify; the device texture is taken at time 0.
  auto* sprite = dynamic_cast<ISpriteTexture*>(texture);
  return sprite != nullptr ? sprite->SpriteTextureAt(0.0f) : nullptr;
}

HRESULT BeginEffectDraw(IDevice& device, CVLResourceBase* texture, const EffectBlend& blend,
                        IVertexBuffer** vertices) {
  const Qmx::QuadBuffers buffers = Qmx::SharedQuadBuffers(device);
  if (buffers.vertices == nullptr) return E_HANDLE;
  ITexture* deviceTexture = ReadyDeviceTexture(texture);
  if (deviceTexture == nullptr) return E_HANDLE;
  HRESULT hr = device.SetTexture(0, deviceTexture);
  // Each step runs only if the previous one succeeded, and *vertices is written only on full
  // success.
  if (Succeeded(hr)) hr = ApplyEffectBlend(device, blend);
  if (Succeeded(hr)) hr = Qmx::BindSkinnedQuadBuffers(device);
  if (Succeeded(hr)) *vertices = buffers.vertices;
  return hr;
}

namespace {

void WriteVertex(uint8_t* out, const QuadVertex& v) {
  // The layout is position and weight at bytes 0-15, blend indices at 16, colour at 20 and u, v at
  // 24 and 28.
  const float position[4] = {v.position.x, v.position.y, v.position.z, v.weight};
  std::memcpy(out, position, sizeof position);
  std::memcpy(out + 16, &v.blendIndices, 4);
  std::memcpy(out + 20, &v.colour, 4);
  std::memcpy(out + 24, &v.u, 4);
  std::memcpy(out + 28, &v.v, 4);
}

}  // namespace

HRESULT DrawQuadBatch(IDevice& device, IVertexBuffer& vertices, const Quad* quads, uint32_t count) {
  if (count == 0) return S_OK;
  // A count above kQuadCount is refused before the buffer is locked.
  if (count > Qmx::kQuadCount) return E_INVALIDARG;
  void* data = nullptr;
  HRESULT hr = vertices.Lock(0, count * 4 * Qmx::kQuadVertexStride, &data, kLockDiscard);
  if (Failed(hr)) return hr;
  auto* out = static_cast<uint8_t*>(data);
  for (uint32_t q = 0; q < count; ++q) {
    for (const QuadVertex& v : quads[q].vertex) {
      WriteVertex(out, v);
      out += Qmx::kQuadVertexStride;
    }
  }
  // The buffer must be unlocked before the draw can read it.
  hr = vertices.Unlock();
  if (Failed(hr)) return hr;
  // Each quad adds 4 vertices and 2 triangles, so 3 quads draw 12 vertices and 6 triangles.
  return device.DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, count * 4, 0, count * 2);
}

}  // namespace VL3D::Effects

namespace VL3D::Effects {

platform::gfx::Matrix ToDeviceMatrix(const Matrix& m) {
  platform::gfx::Matrix out;
  // A plain byte copy, which depends on both types holding a float[4][4].
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

}  // namespace VL3D::Effects
