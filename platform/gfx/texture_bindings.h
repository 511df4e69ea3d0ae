// What a device's textures share with it: the stage bindings and the count
// of textures alive. Textures hold it too, so a texture that outlives its
// device, or is destroyed while bound, never leaves a dangling stage.
#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"

namespace platform::gfx {

struct TextureBindings {
  std::array<ITexture*, IDevice::kTextureStages> stages{};
  uint32_t live = 0;
  bool deviceAlive = true;
  std::vector<TextureWatcher*> watchers;

  // A texture about to go: its watchers are told while it can still be
  // drawn, then it leaves every stage.
  void Forget(const ITexture* texture) {
    for (size_t i = 0; i < watchers.size(); ++i) watchers[i]->OnTextureGoing(texture);
    for (ITexture*& stage : stages) {
      if (stage == texture) stage = nullptr;
    }
  }
  void AddWatcher(TextureWatcher* watcher) {
    if (std::find(watchers.begin(), watchers.end(), watcher) == watchers.end()) watchers.push_back(watcher);
  }
  void RemoveWatcher(TextureWatcher* watcher) {
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
  }
};

}  // namespace platform::gfx
