// What a device's textures share with it: the stage bindings and the count
// of textures alive. Textures hold it too, so a texture that outlives its
// device, or is destroyed while bound, never leaves a dangling stage.
#pragma once
#include <array>
#include <memory>

#include "platform/gfx/device.h"

namespace platform::gfx {

struct TextureBindings {
  std::array<ITexture*, IDevice::kTextureStages> stages{};
  uint32_t live = 0;
  bool deviceAlive = true;

  void Forget(const ITexture* texture) {
    for (ITexture*& stage : stages) {
      if (stage == texture) stage = nullptr;
    }
  }
};

}  // namespace platform::gfx
