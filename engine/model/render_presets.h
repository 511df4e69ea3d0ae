// Render-state presets around model drawing (stateless: each sets only the
// states it names) and the shared quad buffers of the ribbon and particle
// effects.
#pragma once
#include <cstdint>

#include "platform/gfx/device.h"

namespace VL3D::Qmx {

// Position, one blend weight and byte-sized blend indices, diffuse colour,
// one texture-coordinate set: 32 bytes.
inline constexpr uint32_t kQuadVertexFvf = 0x1148;
inline constexpr uint32_t kQuadVertexStride = 32;
inline constexpr uint32_t kQuadCount = 100;
inline constexpr uint32_t kQuadVertexBufferSize = kQuadCount * 4 * kQuadVertexStride;  // 12,800
inline constexpr uint32_t kQuadIndexBufferSize = kQuadCount * 6 * 2;                   // 1,200

// Indexed vertex blending on, three weights, the merged vertex format.
HRESULT EnableSkinnedVertexBlend(platform::gfx::IDrawDevice& device);
// Depth test and writes on, counter-clockwise culling, no alpha test or
// blending, no lighting, stage 0 colour from its constant.
HRESULT ApplyDefaultRenderStates(platform::gfx::IDrawDevice& device);
// Opaque and alpha-tested layers: texture times colour, linear filters.
HRESULT ApplyOpaqueStates(platform::gfx::IDrawDevice& device);
// Blended layers: alpha test at 1, blending from source alpha, texture alpha
// times the stage constant, no depth writes.
HRESULT ApplyBlendStates(platform::gfx::IDrawDevice& device);
// Two-sided blended layers: no culling, texture times diffuse.
HRESULT ApplyTwoSidedBlendStates(platform::gfx::IDrawDevice& device);
// The shared quad buffers with one-weight indexed blending.
HRESULT BindSkinnedQuadBuffers(platform::gfx::IDevice& device);
// The shared quad buffers without blending states.
HRESULT BindQuadBuffers(platform::gfx::IDevice& device);

// The shared quad buffers of the device, made on first use: a dynamic vertex
// buffer for 400 vertices and a managed index buffer of 100 quads, quad q
// using vertices 4q..4q+3 as (4q, 4q+1, 4q+2) and (4q+2, 4q+3, 4q). Kept for
// the thread (devices belong to the thread that made them); a different
// device gets its own. Null on failure.
struct QuadBuffers {
  platform::gfx::IVertexBuffer* vertices = nullptr;
  platform::gfx::IIndexBuffer* indices = nullptr;
};
QuadBuffers SharedQuadBuffers(platform::gfx::IDevice& device);
// Lets go of the shared quad buffers (before their device goes).
void ReleaseSharedQuadBuffers();
// Only when they were made on this device: a game without a device, or with
// another one in the same process, leaves the buffers of the other alone.
void ReleaseSharedQuadBuffersOf(const platform::gfx::IDevice& device);

}  // namespace VL3D::Qmx
