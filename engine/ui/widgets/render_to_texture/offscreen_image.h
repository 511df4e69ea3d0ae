// The picture of a 3D control's offscreen surface as an image windows draw:
// owned by the control, never by a look, so Release does nothing.
#pragma once
#include "engine/gfx/sprite_texture.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/offscreen/offscreen_target.h"

namespace VL3D::UI {

class OffscreenImage final : public IUiTexture, public ISpriteTexture {
 public:
  explicit OffscreenImage(const ::UI::CVLOffscreenTarget& surface) : surface_(surface) {}
  ~OffscreenImage() override = default;

  void Release() override {}
  bool MakeReady() override { return surface_.HasTarget(); }
  uint32_t ImageWidth() const override { return surface_.HasTarget() ? surface_.Target()->Width() : 0; }
  uint32_t ImageHeight() const override { return surface_.HasTarget() ? surface_.Target()->Height() : 0; }
  bool SurfaceSize(uint32_t& width, uint32_t& height) override {
    if (!surface_.HasTarget()) return false;
    width = ImageWidth();
    height = ImageHeight();
    return true;
  }
  ISpriteTexture* Sprite() override { return this; }
  platform::gfx::ITexture* SpriteTextureAt(float) override { return surface_.Texture(); }

 private:
  const ::UI::CVLOffscreenTarget& surface_;
};

// The whole surface: a control that changed size shows its old picture
// until its surface is made again.
platform::gfx::Rect PictureSource(const ::UI::CVLOffscreenTarget& surface);
// White with the alpha of the window: how a control's picture is tinted.
platform::gfx::Color PictureTint(float alpha);

}  // namespace VL3D::UI
