// The web render's view of the game: its device, thread 12 and frame time.
#pragma once
#include "engine/frame/base_game.h"
#include "engine/gfx/graphic.h"
#include "engine/web/http_render.h"

namespace VL3D::HTTP {

class GameWebRenderHost final : public IWebRenderHost {
 public:
  GameWebRenderHost(Game::CVLBaseGame& game, CVLGraphic& graphic) : game_(game), graphic_(graphic) {}
  platform::gfx::IDevice* Device() override { return graphic_.Device(); }
  bool PostDraw(uintptr_t index) override { return Succeeded(game_.PostBrowserDraw(index)); }
  float FrameTime() override { return game_.FrameTime(); }

 private:
  Game::CVLBaseGame& game_;
  CVLGraphic& graphic_;
};

}  // namespace VL3D::HTTP
