/*
 * Each setter of a kept state reads the device's value only on the first set of that index, passes
 * the call on, and records the new value only when the device accepts it. The destructor runs
 * Restore, which writes back only the indices whose last recorded value differs from the one first
 * read. Stage and sampler states share one flat index scheme, split back apart by division on
 * restore. Transforms keep their own slot numbering.
 */
#include "engine/model/instance/device_state_guard.h"

namespace VL3D {

using namespace platform::gfx;

namespace {

// The slot of a transform the guard keeps; -1 for one it does not.
int32_t KeptTransformSlot(uint32_t state) {
  // Slots are numbered view 0, projection 1, then texture transform k at 2 + k, which fills the
  // kKeptTransforms entries; for example kTsTexture0 + 3 goes to slot 5.
  if (state == kTsView) return 0;
  if (state == kTsProjection) return 1;
  if (state >= kTsTexture0 && state < kTsTexture0 + kTextureTransforms)
    return int32_t(2 + state - kTsTexture0);
  return -1;
}

// This is the inverse of KeptTransformSlot, and Restore calls it only with slots that were kept.
uint32_t TransformOfSlot(uint32_t slot) {
  if (slot == 0) return kTsView;
  if (slot == 1) return kTsProjection;
  return kTsTexture0 + slot - 2;
}

bool IsWorldMatrix(uint32_t state) {
  return state >= kTsWorld && state < kTsWorld + kWorldMatrices;
}

// Keeps the device's value at index i on its first set (read), then passes
// the value on (write) and notes it.
template <class KeptValues, class T, class Read, class Write>
HRESULT SetKept(KeptValues& kept, uint32_t i, const T& value, Read read, Write write) {
  // If the first read fails, nothing is written, so the device never holds a value the guard could
  // not put back. Keep seeds both the before and the now value with what was read.
  if (!kept.Has(i)) {
    T before{};
    const HRESULT hr = read(before);
    if (Failed(hr)) return hr;
    kept.Keep(i, before);
  }
  // The now value moves only on success, so a refused write leaves the index looking as it did
  // before the call.
  const HRESULT hr = write();
  if (Succeeded(hr)) kept.SetNow(i, value);
  return hr;
}

using StageGetter = HRESULT (IDevice::*)(uint32_t, uint32_t, uint32_t&);
using StageSetter = HRESULT (IDrawDevice::*)(uint32_t, uint32_t, uint32_t);

// A state of a stage or a sampler, kept at stage * types + type.
template <class KeptValues>
HRESULT SetPerStage(IDevice& device, KeptValues& kept, uint32_t types, StageGetter get, StageSetter set,
                    uint32_t stage, uint32_t type, uint32_t value) {
  // This bound keeps stage * types + type inside the Kept array; for example with 10 types, stage
  // 2 and type 3 give index 23, which Restore splits back as 23 / 10 and 23 % 10.
  if (stage >= kStateStages || type >= types) return kInvalidCall;
  return SetKept(
      kept, stage * types + type, value, [&](uint32_t& before) { return (device.*get)(stage, type, before); },
      [&] { return (device.*set)(stage, type, value); });
}

}  // namespace

DeviceStateGuard::~DeviceStateGuard() {
  Restore();
}

HRESULT DeviceStateGuard::SetRenderState(uint32_t state, uint32_t value) {
  // A state at or past kCount would index past the Kept bits, so it is refused before any read.
  if (state >= RenderStateTable::kCount) return kInvalidCall;
  return SetKept(
      renderStates_, state, value, [&](uint32_t& before) { return device_.GetRenderState(state, before); },
      [&] { return device_.SetRenderState(state, value); });
}

HRESULT DeviceStateGuard::GetRenderState(uint32_t state, uint32_t& value) {
  return device_.GetRenderState(state, value);
}

HRESULT DeviceStateGuard::SetTexture(uint32_t stage, ITexture* texture) {
  if (stage >= IDevice::kTextureStages) return kInvalidCall;
  return SetKept(
      textures_, stage, texture, [&](ITexture*& before) { return device_.GetTexture(stage, before); },
      [&] { return device_.SetTexture(stage, texture); });
}

HRESULT DeviceStateGuard::SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                                          uint32_t stride) {
  // Only index 0 of a one-entry Kept backs the stream, so any other stream cannot be restored.
  if (stream != 0) return kInvalidCall;
  return SetKept(
      stream_, 0, Stream{buffer, offset, stride},
      [&](Stream& before) { return device_.GetStreamSource(0, before.buffer, before.offset, before.stride); },
      [&] { return device_.SetStreamSource(0, buffer, offset, stride); });
}

HRESULT DeviceStateGuard::SetIndices(IIndexBuffer* buffer) {
  return SetKept(
      indices_, 0, buffer, [&](IIndexBuffer*& before) { return device_.GetIndices(before); },
      [&] { return device_.SetIndices(buffer); });
}

HRESULT DeviceStateGuard::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  return SetPerStage(device_, stageStates_, kStageTypes, &IDevice::GetTextureStageState,
                     &IDrawDevice::SetTextureStageState, stage, type, value);
}

HRESULT DeviceStateGuard::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  return SetPerStage(device_, samplerStates_, kSamplerTypes, &IDevice::GetSamplerState,
                     &IDrawDevice::SetSamplerState, sampler, type, value);
}

HRESULT DeviceStateGuard::SetTransform(uint32_t state, const Matrix& matrix) {
  // World matrices skip the Kept tables entirely, so Restore never touches them.
  if (IsWorldMatrix(state)) return device_.SetTransform(state, matrix);
  const int32_t slot = KeptTransformSlot(state);
  if (slot < 0) return kInvalidCall;
  return SetKept(
      transforms_, uint32_t(slot), matrix,
      [&](Matrix& before) { return device_.GetTransform(state, before); },
      [&] { return device_.SetTransform(state, matrix); });
}

HRESULT DeviceStateGuard::DrawIndexedPrimitive(uint32_t primitiveType, int32_t baseVertexIndex,
                                               uint32_t minVertexIndex, uint32_t numVertices,
                                               uint32_t startIndex, uint32_t primitiveCount) {
  // Draws change no kept state and go straight through.
  return device_.DrawIndexedPrimitive(primitiveType, baseVertexIndex, minVertexIndex, numVertices, startIndex,
                                      primitiveCount);
}

uint32_t DeviceStateGuard::KeptCount() const {
  // Each index counts once, however many times it was set.
  return renderStates_.Count() + stageStates_.Count() + samplerStates_.Count() + textures_.Count() +
         transforms_.Count() + stream_.Count() + indices_.Count();
}

// Only what the draw left different is written back, and nothing is read:
// the guard saw every value the draw set.
void DeviceStateGuard::Restore() {
  // Restore writes render states, stage and sampler states, textures, stream, indices, then
  // transforms, and ignores the result of each write.
  renderStates_.ForEachChanged(
      [&](uint32_t state, uint32_t before) { device_.SetRenderState(state, before); });
  stageStates_.ForEachChanged([&](uint32_t index, uint32_t before) {
    device_.SetTextureStageState(index / kStageTypes, index % kStageTypes, before);
  });
  samplerStates_.ForEachChanged([&](uint32_t index, uint32_t before) {
    device_.SetSamplerState(index / kSamplerTypes, index % kSamplerTypes, before);
  });
  textures_.ForEachChanged([&](uint32_t stage, ITexture* before) { device_.SetTexture(stage, before); });
  stream_.ForEachChanged([&](uint32_t, const Stream& before) {
    device_.SetStreamSource(0, before.buffer, before.offset, before.stride);
  });
  indices_.ForEachChanged([&](uint32_t, IIndexBuffer* before) { device_.SetIndices(before); });
  transforms_.ForEachChanged(
      [&](uint32_t slot, const Matrix& before) { device_.SetTransform(TransformOfSlot(slot), before); });
}

}  // namespace VL3D
