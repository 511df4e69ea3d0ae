// What the ribbon and particle effects share: the 32-byte quad vertex of the
// shared quad buffers, colour packing that never spills into the next byte,
// the blending of an effect's filter mode, the texture an effect binds and
// the batched draw of up to 100 quads from the shared vertex buffer.
#pragma once
#include <cstdint>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/resource/resource_base.h"
#include "platform/gfx/device.h"

namespace VL3D::Effects {

// The largest number of segments or particles one controller keeps, however
// large the rate and lifespan of its record: a hostile model must not size
// buffers of gigabytes.
inline constexpr uint32_t kMaxEffectCapacity = 10000;

// Position, one blend weight, four byte blend indices (index 0 lowest),
// diffuse colour, one texture coordinate set: the 0x1148 format.
struct QuadVertex {
  Vector3 position;
  float weight = 1.0f;
  uint32_t blendIndices = 0;
  uint32_t colour = 0;
  float u = 0.0f;
  float v = 0.0f;
};

struct Quad {
  QuadVertex vertex[4];
};

// A value of 0-255 as a byte: NaN and values below 0 give 0, above 255 give
// 255, the rest are truncated.
uint32_t ToByte(float value);
// Alpha in the top byte, then the three components; each 0-255, clamped.
uint32_t PackColour(float alpha, float first, float second, float third);

// The largest count of a float product that a controller will act on: NaN,
// infinities and negative values give 0, huge ones the limit.
uint32_t BoundedCount(double value, uint32_t limit);

// D3D blend values the effects use.
inline constexpr uint32_t kBlendInvSourceAlpha = 6;
inline constexpr uint32_t kBlendDestAlpha = 7;
inline constexpr uint32_t kBlendOpAdd = 1;
inline constexpr uint32_t kBlendOpMax = 5;

// Destination blend and blend operation of an effect.
struct EffectBlend {
  uint32_t destination = kBlendInvSourceAlpha;
  uint32_t operation = kBlendOpAdd;
};
HRESULT ApplyEffectBlend(platform::gfx::IDevice& device, const EffectBlend& blend);

// The device texture of an engine texture, its device objects made on the
// spot; null when it is not a texture, not loaded or cannot be made.
platform::gfx::ITexture* ReadyDeviceTexture(CVLResourceBase* texture);

// The one texture reference an effect holds: released when replaced or when
// the holder goes.
class HeldTexture {
 public:
  HeldTexture() = default;
  ~HeldTexture() { Reset(nullptr); }
  HeldTexture(const HeldTexture&) = delete;
  HeldTexture& operator=(const HeldTexture&) = delete;

  // Takes over the caller's reference.
  void Reset(CVLResourceBase* texture) {
    if (texture_ != nullptr) texture_->Release();
    texture_ = texture;
  }
  CVLResourceBase* Get() const { return texture_; }

 private:
  CVLResourceBase* texture_ = nullptr;
};

// Binds what every effect draw starts with: the shared quad buffers, the
// effect's texture on stage 0 and its blending. E_HANDLE without the shared
// buffers or a ready texture; on success *vertices is the shared vertex
// buffer.
HRESULT BeginEffectDraw(platform::gfx::IDevice& device, CVLResourceBase* texture, const EffectBlend& blend,
                        platform::gfx::IVertexBuffer** vertices);

// Copies count (at most 100) quads into the shared quad vertex buffer,
// locked with discard, and draws them as one indexed triangle list of
// 4 count vertices and 2 count triangles. The shared quad buffers must be
// bound.
HRESULT DrawQuadBatch(platform::gfx::IDevice& device, platform::gfx::IVertexBuffer& vertices,
                      const Quad* quads, uint32_t count);

}  // namespace VL3D::Effects

namespace VL3D::Effects {

// The engine's matrix as the device's (the same layout).
platform::gfx::Matrix ToDeviceMatrix(const Matrix& m);

}  // namespace VL3D::Effects
