// The textures and fonts of the game's windows: textures are shared
// resources of the resource manager by key (loaded on the loader threads,
// or at once when asked), fonts the render manager's shared sprite fonts.
#pragma once
#include <string>

#include "engine/ui/looks/ui_resources.h"

namespace VL3D {
class CVLResManager;
class CVLRenderManager;
}  // namespace VL3D

namespace VL3D::UI {

class GameUiResources final : public IUiResources {
 public:
  // render may be null (no fonts). async: textures load on the loader
  // threads (the game); tests load at once.
  GameUiResources(CVLResManager& resources, CVLRenderManager* render, bool async = true)
      : resources_(resources), render_(render), async_(async) {}

  // The folder put in front of paths loaded "from the program folder"
  // (with its trailing backslash).
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }

  IUiTexture* LoadTexture(const char* path, bool fromProgramFolder) override;
  CVLSpriteFont* GetFont(const char* face, int32_t height, uint32_t weight, uint32_t italic) override;
  // The render manager's device (none without one) and the resource manager.
  platform::gfx::IDevice* Device() override;
  CVLResManager* ModelManager() override { return &resources_; }

 private:
  CVLResManager& resources_;
  CVLRenderManager* render_;
  bool async_;
  std::string programFolder_;
};

}  // namespace VL3D::UI
