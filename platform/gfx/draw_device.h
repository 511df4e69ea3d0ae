// The part of a device that drawing indexed geometry uses: the states and
// bindings a draw sets, and the draw itself. Every device is one (IDevice
// derives from it); code that must put back what it changed draws through
// a wrapper of this interface that keeps each state as it is first set.
#pragma once
#include <cstdint>

#include "platform/core/result.h"
#include "platform/gfx/buffer.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/texture.h"

namespace platform::gfx {

class IDrawDevice {
 public:
  virtual ~IDrawDevice() = default;

  // Render states (render_states.h).
  virtual HRESULT SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual HRESULT GetRenderState(uint32_t state, uint32_t& value) = 0;

  // Binds a texture made by this device to a stage, or unbinds (null). The
  // caller keeps ownership; a texture that is destroyed unbinds itself.
  virtual HRESULT SetTexture(uint32_t stage, ITexture* texture) = 0;

  // The vertex format of DrawPrimitiveUP and DrawIndexedPrimitive (fvf.h).
  virtual HRESULT SetFVF(uint32_t fvf) = 0;

  // Binds a buffer of this device to stream 0 (the only stream), or unbinds
  // (null). The caller keeps ownership; a destroyed buffer unbinds itself.
  virtual HRESULT SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                                  uint32_t stride) = 0;
  virtual HRESULT SetIndices(IIndexBuffer* buffer) = 0;

  // Texture-stage and sampler states (stage_states.h).
  virtual HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
  virtual HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;

  // The view (kTsView), the projection (kTsProjection), the texture
  // transforms (kTsTexture0 + n) and the world matrices kTsWorld + n
  // (n < 256) of indexed vertex blending (fixed_function.h).
  virtual HRESULT SetTransform(uint32_t state, const Matrix& matrix) = 0;

  // Draws an indexed triangle list from stream 0 and the indices with the
  // FVF set (an untransformed position, with or without blend weights and
  // byte-sized blend indices; normal, diffuse colour and texture
  // coordinates optional; stage 0's texture transform, kTsTexture0, applies
  // to two coordinates while its flags say 2). Each position goes through
  // its blended world matrices (kRsVertexBlend weights;
  // kRsIndexedVertexBlendEnable picks them by the vertex's indices), then
  // the view and the projection. Stage 0 combines the texture, the diffuse
  // colour, the texture factor and its constant by its colour and alpha
  // operations; lighting is not applied. kInvalidCall when a buffer is
  // missing or an index, plus the base vertex, falls outside the vertex
  // buffer.
  virtual HRESULT DrawIndexedPrimitive(uint32_t primitiveType, int32_t baseVertexIndex,
                                       uint32_t minVertexIndex, uint32_t numVertices, uint32_t startIndex,
                                       uint32_t primitiveCount) = 0;
};

}  // namespace platform::gfx
