// Keeps the device state around a whole offscreen picture and puts it back
// when the picture ends: every render state, the states of texture stages 0
// and 1, sampler 0, the textures of both stages, stream 0, the indices and
// the texture transform of stage 0. The picture's drawing sets presets,
// effects and models straight on the device, so all of it is read once on
// either side; a single model draw keeps only what it sets
// (engine/model/instance/device_state_guard.h). The palette of world
// matrices is the drawing's own and is not kept.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace VL3D::UI {

class DeviceStateSnapshot {
 public:
  explicit DeviceStateSnapshot(platform::gfx::IDevice& device);
  ~DeviceStateSnapshot();
  DeviceStateSnapshot(const DeviceStateSnapshot&) = delete;
  DeviceStateSnapshot& operator=(const DeviceStateSnapshot&) = delete;

 private:
  struct Kept {
    uint32_t kind;  // 0 render state, 1 stage state, 2 sampler state
    uint32_t stage;
    uint32_t type;
    uint32_t value;
  };

  platform::gfx::IDevice& device_;
  std::vector<Kept> states_;
  platform::gfx::ITexture* textures_[2] = {};
  platform::gfx::IVertexBuffer* stream_ = nullptr;
  uint32_t streamOffset_ = 0;
  uint32_t streamStride_ = 0;
  platform::gfx::IIndexBuffer* indices_ = nullptr;
  platform::gfx::Matrix textureTransform_;
  bool haveTextureTransform_ = false;
};

}  // namespace VL3D::UI
