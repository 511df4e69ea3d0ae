// The home scene's camera and drawing switch, and the web view shown in the
// home, as the game script interface asks for them. The web view is reached
// through two hooks the game sets (none: videos are not opened, messages go
// nowhere).
#pragma once
#include <functional>
#include <string>

#include "client/home/home_view.h"
#include "client/scene/rv_scene.h"

namespace VL3D::Game {

class CRVHomeView : public IHomeView {
 public:
  using VideoOpener = std::function<bool(const std::string& url, bool autoInput)>;
  using MousePoster =
      std::function<void(bool toPlayer, uint32_t message, uint32_t flags, int32_t x, int32_t y)>;

  explicit CRVHomeView(CRVSceneManager& scene) : scene_(scene) {}
  void SetWebHooks(VideoOpener opener, MousePoster poster) {
    opener_ = std::move(opener);
    poster_ = std::move(poster);
  }

  bool EditMode() const override { return scene_.EditMode(); }
  void SetCameraMotion(int32_t move, int32_t turn) override;
  void ZoomCamera(float amount) override;
  void RotateCamera(int32_t turn) override;
  void SetRenderHome(bool on) override { scene_.SetRenderHome(on); }
  bool RenderHome() const override { return scene_.RenderHome(); }
  bool PlayVideo(const std::string& url, bool autoInput) override;
  void PostWebMouse(bool toPlayer, uint32_t message, uint32_t flags, int32_t x, int32_t y) override;

 private:
  CRVSceneManager& scene_;
  VideoOpener opener_;
  MousePoster poster_;
};

}  // namespace VL3D::Game
