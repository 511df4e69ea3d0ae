/*
 * Sets groups of render, texture-stage and sampler states for drawing model layers, and keeps one
 * pair of quad buffers per thread for ribbon and particle drawing. Each preset is built from small
 * helpers that set a list of states in order and stop at the first failing call. Run chains those
 * helpers, so a failure skips every later step and is returned. The quad buffers live in a
 * thread-local SharedQuads tagged with the address of the device that made them. SharedQuadBuffers
 * remakes them when asked for another device, and BindQuads remakes them once when the device
 * rejects the stream with kInvalidCall.
 */
#include "engine/model/render_presets.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/model/geoset_merge.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace VL3D::Qmx {
namespace {

using namespace platform::gfx;

constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCullCounterClockwise = 3;
constexpr uint32_t kCompareGreaterEqual = 7;
constexpr uint32_t kBlendSourceAlpha = 5;
constexpr uint32_t kVertexBlendOneWeight = 1;
constexpr uint32_t kVertexBlendThreeWeights = 3;

// Sets every state in order; the first failure is returned.
HRESULT RenderStates(IDrawDevice& device, std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
  // A failure leaves the states already set in place; nothing is rolled back.
  for (const auto& [state, value] : states) {
    const HRESULT hr = device.SetRenderState(state, value);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

// Same walk as RenderStates but for texture stage 0 only; stages 1 and 2 are only touched by
// ClearUpperStages.
HRESULT Stage0(IDrawDevice& device, std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
  for (const auto& [type, value] : states) {
    const HRESULT hr = device.SetTextureStageState(0, type, value);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

// Stage 2 is cleared only when clearing stage 1 succeeded.
HRESULT ClearUpperStages(IDrawDevice& device) {
  HRESULT hr = device.SetTexture(1, nullptr);
  return Failed(hr) ? hr : device.SetTexture(2, nullptr);
}

// Sampler 0's mip, magnification and minification filters all become linear, stopping at the first
// failure.
HRESULT LinearSampler0(IDrawDevice& device) {
  for (uint32_t type : {kSampMipFilter, kSampMagFilter, kSampMinFilter}) {
    const HRESULT hr = device.SetSamplerState(0, type, kFilterLinear);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

// Runs the steps in order; the first failure is returned.
template <class... Steps>
HRESULT Run(Steps&&... steps) {
  HRESULT hr = S_OK;
  ((hr = Failed(hr) ? hr : steps()), ...);
  return hr;
}

struct SharedQuads {
  // Only a tag of which device made the buffers: it is compared by address and never called
  // through here.
  IDevice* device = nullptr;
  std::unique_ptr<IVertexBuffer> vertices;
  std::unique_ptr<IIndexBuffer> indices;
};

// One set per thread: a device belongs to the thread that made it, and
// two games in one process (each on its own thread) must never use or free
// each other's buffers.
SharedQuads& Quads() {
  // Destroyed when its thread ends, so buffers never released go with their thread.
  thread_local SharedQuads quads;
  return quads;
}

HRESULT MakeQuads(IDevice& device, SharedQuads& quads) {
  // Drops any old buffers first; device stays null until everything below succeeds, so a failure
  // is retried on the next request.
  quads = SharedQuads{};
  // The vertex buffer is left empty here; only the index buffer gets contents.
  HRESULT hr = device.CreateVertexBuffer(kQuadVertexBufferSize, kUsageDynamic | kUsageWriteOnly,
                                         kQuadVertexFvf, kPoolDefault, quads.vertices);
  if (Failed(hr)) return hr;
  hr = device.CreateIndexBuffer(kQuadIndexBufferSize, kUsageWriteOnly, kFormatIndex16, kPoolManaged,
                                quads.indices);
  if (Failed(hr)) return hr;
  void* data = nullptr;
  hr = quads.indices->Lock(0, 0, &data, 0);
  if (Failed(hr)) return hr;
  auto* out = static_cast<uint16_t*>(data);
  // For q = 2 this writes indices 12..17 as 8, 9, 10, 10, 11, 8; with 100 quads the largest vertex
  // index is 399, well inside 16 bits.
  for (uint16_t q = 0; q < kQuadCount; ++q) {
    const uint16_t v = static_cast<uint16_t>(4 * q);
    const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 3), v};
    for (int i = 0; i < 6; ++i) out[6 * q + i] = quad[i];
  }
  hr = quads.indices->Unlock();
  // The device is recorded only after a successful unlock, so SharedQuadBuffers treats a failed
  // unlock as a failure and discards the set.
  if (Succeeded(hr)) quads.device = &device;
  return hr;
}

// Binds the shared vertex buffer to stream 0, then the index buffer; E_FAIL when the buffers
// cannot be made.
HRESULT BindQuads(IDevice& device) {
  QuadBuffers quads = SharedQuadBuffers(device);
  if (!quads.vertices) return E_FAIL;
  HRESULT hr = device.SetStreamSource(0, quads.vertices, 0, kQuadVertexStride);
  if (hr == kInvalidCall) {
    // Another device now lives at the address the buffers were made for.
    ReleaseSharedQuadBuffers();
    // Remade for this device and bound once more; a second failure is returned as is.
    quads = SharedQuadBuffers(device);
    if (!quads.vertices) return E_FAIL;
    hr = device.SetStreamSource(0, quads.vertices, 0, kQuadVertexStride);
  }
  return Failed(hr) ? hr : device.SetIndices(quads.indices);
}

}  // namespace

// The blend states come before the vertex format, so a failing state leaves the format unchanged.
HRESULT EnableSkinnedVertexBlend(IDrawDevice& device) {
  return Run(
      [&] {
        return RenderStates(device,
                            {{kRsIndexedVertexBlendEnable, 1}, {kRsVertexBlend, kVertexBlendThreeWeights}});
      },
      [&] { return device.SetFVF(kMergedVertexFvf); });
}

// Stage 0 colour selects only argument 1, the constant, so a bound texture does not show in the
// colour.
HRESULT ApplyDefaultRenderStates(IDrawDevice& device) {
  return Run(
      [&] {
        return RenderStates(device, {{kRsZEnable, 1},
                                     {kRsZWriteEnable, 1},
                                     {kRsCullMode, kCullCounterClockwise},
                                     {kRsAlphaTestEnable, 0},
                                     {kRsAlphaBlendEnable, 0},
                                     {kRsLighting, 0}});
      },
      [&] {
        return Stage0(device, {{kTssColorOp, kTopSelectArg1}, {kTssColorArg1, kTaConstant}});
      });
}

// The alpha function and a reference of 192 are set here while the test itself is left off.
HRESULT ApplyOpaqueStates(IDrawDevice& device) {
  return Run([&] { return ClearUpperStages(device); },
             [&] {
               return RenderStates(device, {{kRsZWriteEnable, 1},
                                            {kRsCullMode, kCullCounterClockwise},
                                            {kRsAlphaFunc, kCompareGreaterEqual},
                                            {kRsAlphaRef, 192},
                                            {kRsAlphaTestEnable, 0},
                                            {kRsAlphaBlendEnable, 0}});
             },
             [&] {
               return Stage0(device, {{kTssColorOp, kTopModulate}, {kTssColorArg1, kTaTexture}});
             },
             [&] { return LinearSampler0(device); });
}

// Colour argument 1 becomes the texture, but the colour operation is left as the last preset set
// it; after ApplyDefaultRenderStates that is select-argument-1, giving the texture colour. The
// destination blend is not set either.
HRESULT ApplyBlendStates(IDrawDevice& device) {
  return Run([&] { return ClearUpperStages(device); },
             [&] {
               return RenderStates(device, {{kRsZWriteEnable, 0},
                                            {kRsCullMode, kCullCounterClockwise},
                                            {kRsAlphaRef, 1},
                                            {kRsAlphaTestEnable, 1},
                                            {kRsAlphaBlendEnable, 1},
                                            {kRsSrcBlend, kBlendSourceAlpha}});
             },
             [&] {
               return Stage0(device, {{kTssAlphaOp, kTopModulate},
                                      {kTssAlphaArg1, kTaTexture},
                                      {kTssAlphaArg2, kTaConstant},
                                      {kTssColorArg1, kTaTexture}});
             },
             [&] { return LinearSampler0(device); });
}

// Unlike the other layer presets, the sampler filters are not set, so sampler 0 keeps whatever
// filters were set before.
HRESULT ApplyTwoSidedBlendStates(IDrawDevice& device) {
  return Run([&] { return ClearUpperStages(device); },
             [&] {
               return RenderStates(device, {{kRsZWriteEnable, 0},
                                            {kRsCullMode, kCullNone},
                                            {kRsAlphaRef, 1},
                                            {kRsAlphaTestEnable, 1},
                                            {kRsAlphaBlendEnable, 1},
                                            {kRsSrcBlend, kBlendSourceAlpha}});
             },
             [&] {
               return Stage0(device, {{kTssAlphaOp, kTopModulate},
                                      {kTssAlphaArg1, kTaTexture},
                                      {kTssAlphaArg2, kTaDiffuse},
                                      {kTssColorOp, kTopModulate},
                                      {kTssColorArg1, kTaTexture},
                                      {kTssColorArg2, kTaDiffuse}});
             });
}

// The buffers are bound before the format and blend states, so a failed bind leaves those states
// as they were.
HRESULT BindSkinnedQuadBuffers(IDevice& device) {
  return Run([&] { return BindQuads(device); }, [&] { return device.SetFVF(kQuadVertexFvf); },
             [&] {
               return RenderStates(
                   device, {{kRsVertexBlend, kVertexBlendOneWeight}, {kRsIndexedVertexBlendEnable, 1}});
             });
}

HRESULT BindQuadBuffers(IDevice& device) {
  return BindQuads(device);
}

// A different device address makes MakeQuads run, which drops the previous set first; on failure
// the slot is emptied so nothing half-made is returned, and the next call tries again.
QuadBuffers SharedQuadBuffers(IDevice& device) {
  SharedQuads& quads = Quads();
  if (quads.device != &device && Failed(MakeQuads(device, quads))) {
    quads = SharedQuads{};
    return {};
  }
  return {quads.vertices.get(), quads.indices.get()};
}

void ReleaseSharedQuadBuffers() {
  Quads() = SharedQuads{};
}

void ReleaseSharedQuadBuffersOf(const IDevice& device) {
  if (Quads().device == &device) ReleaseSharedQuadBuffers();
}

}  // namespace VL3D::Qmx
