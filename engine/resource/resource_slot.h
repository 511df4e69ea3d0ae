// The resource manager in the application frame's resources slot: the frame
// ticks it every frame (the sweep) and releases it in its shut-down order,
// after the loader threads have ended.
#pragma once
#include "engine/frame/game_subsystems.h"
#include "engine/resource/res_manager.h"

namespace VL3D {

class ResourceManagerSlot final : public Game::IGameResources {
 public:
  explicit ResourceManagerSlot(CVLResManager& manager) : manager_(manager) {}

  void Tick(float frameTime) override { manager_.Tick(frameTime); }
  void Release() override { manager_.Shutdown(); }
  // Every resource lives in the managed pool: nothing to do on device loss.

 private:
  CVLResManager& manager_;
};

}  // namespace VL3D
