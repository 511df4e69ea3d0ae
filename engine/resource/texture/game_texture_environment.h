// Textures in the game: the device of the game's graphics object, and the
// game's user-data operation for "vr|" textures. Pages of the embedded
// browser come with the web render; until then a page texture shows nothing.
#pragma once
#include "engine/frame/base_game.h"
#include "engine/gfx/graphic.h"
#include "engine/resource/texture/texture_environment.h"

namespace VL3D {

class GameTextureEnvironment final : public ITextureEnvironment {
 public:
  GameTextureEnvironment(Game::CVLBaseGame& game, CVLGraphic& graphic) : game_(game), graphic_(graphic) {}

  platform::gfx::IDevice* Device() override { return graphic_.Device(); }
  std::string OpenUserData(const char* name) override {
    std::string pageUrl;
    game_.OpenUserDataUrl(name, 1, &pageUrl);
    return pageUrl;
  }
  // Page textures come from here once a web render is set.
  void SetPageSource(ITextureEnvironment* pages) { pages_ = pages; }
  void OpenPage(const char* url) override {
    if (pages_ != nullptr) pages_->OpenPage(url);
  }
  void ClosePage(const char* url) override {
    if (pages_ != nullptr) pages_->ClosePage(url);
  }
  platform::gfx::ITexture* PageTexture() override {
    return pages_ != nullptr ? pages_->PageTexture() : nullptr;
  }

 private:
  ITextureEnvironment* pages_ = nullptr;
  Game::CVLBaseGame& game_;
  CVLGraphic& graphic_;
};

}  // namespace VL3D
