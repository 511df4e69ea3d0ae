/*
 * Records device state when a snapshot is made and writes back whatever differs when the snapshot
 * is destroyed. The constructor reads the render states, the texture stage states of stages 0 and
 * 1 and the sampler 0 states into one flat list tagged by kind. It also keeps the bound textures,
 * stream 0, the indices and the stage 0 texture transform. The destructor compares each value with
 * the device's current one and sets only those that changed.
 */
#include "engine/ui/widgets/render_to_texture/device_state_snapshot.h"

#include "platform/gfx/fixed_function.h"

namespace VL3D::UI {

using namespace platform::gfx;

DeviceStateSnapshot::DeviceStateSnapshot(IDevice& device) : device_(device) {
  states_.reserve(320);
  uint32_t value = 0;
  for (uint32_t state = 0; state < RenderStateTable::kCount; ++state) {
    // States the device fails to report are not recorded, so they are never written back.
    if (device.GetRenderState(state, value) == S_OK) states_.push_back({0, 0, state, value});
  }
  for (uint32_t stage = 0; stage < 2; ++stage) {
    for (uint32_t type = 0; type < StageStateTable::kTypes; ++type) {
      if (device.GetTextureStageState(stage, type, value) == S_OK) states_.push_back({1, stage, type, value});
    }
  }
  for (uint32_t type = 0; type < StageStateTable::kSamplerTypes; ++type) {
    if (device.GetSamplerState(0, type, value) == S_OK) states_.push_back({2, 0, type, value});
  }
  for (uint32_t stage = 0; stage < 2; ++stage) device.GetTexture(stage, textures_[stage]);
  device.GetStreamSource(0, stream_, streamOffset_, streamStride_);
  device.GetIndices(indices_);
  haveTextureTransform_ = device.GetTransform(kTsTexture0, textureTransform_) == S_OK;
}

DeviceStateSnapshot::~DeviceStateSnapshot() {
  uint32_t now = 0;
  for (const Kept& k : states_) {
    // Each state is read again before writing, so an unchanged state costs no set call, and a
    // failed read skips the restore.
    if (k.kind == 0 && device_.GetRenderState(k.type, now) == S_OK && now != k.value)
      device_.SetRenderState(k.type, k.value);
    if (k.kind == 1 && device_.GetTextureStageState(k.stage, k.type, now) == S_OK && now != k.value)
      device_.SetTextureStageState(k.stage, k.type, k.value);
    if (k.kind == 2 && device_.GetSamplerState(k.stage, k.type, now) == S_OK && now != k.value)
      device_.SetSamplerState(k.stage, k.type, k.value);
  }
  for (uint32_t stage = 0; stage < 2; ++stage) {
    ITexture* bound = nullptr;
    if (device_.GetTexture(stage, bound) == S_OK && bound != textures_[stage])
      device_.SetTexture(stage, textures_[stage]);
  }
  IVertexBuffer* stream = nullptr;
  uint32_t offset = 0;
  uint32_t stride = 0;
  if (device_.GetStreamSource(0, stream, offset, stride) == S_OK &&
      (stream != stream_ || offset != streamOffset_ || stride != streamStride_))
    device_.SetStreamSource(0, stream_, streamOffset_, streamStride_);
  IIndexBuffer* indices = nullptr;
  if (device_.GetIndices(indices) == S_OK && indices != indices_) device_.SetIndices(indices_);
  // The texture transform is written back without comparison whenever it was read successfully.
  if (haveTextureTransform_) device_.SetTransform(kTsTexture0, textureTransform_);
}

}  // namespace VL3D::UI
