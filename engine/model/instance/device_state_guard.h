// Keeps the device state a model draw changes and puts it back when the
// draw ends: every render state, the states of texture stages 0 and 1,
// sampler 0, the textures of both stages, stream 0, the indices and the
// texture transform of stage 0. The palette of world matrices is the
// draw's own and is not kept.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace VL3D {

class DeviceStateGuard {
 public:
  explicit DeviceStateGuard(platform::gfx::IDevice& device);
  ~DeviceStateGuard();
  DeviceStateGuard(const DeviceStateGuard&) = delete;
  DeviceStateGuard& operator=(const DeviceStateGuard&) = delete;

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

}  // namespace VL3D
