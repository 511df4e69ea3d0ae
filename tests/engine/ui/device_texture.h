// A device texture drawn by the tests' own code, handed to window layers as
// a UI texture of a given size (the caller keeps the device texture).
#pragma once
#include <cstdint>

#include "engine/gfx/sprite_texture.h"
#include "engine/ui/looks/ui_resources.h"
#include "platform/gfx/texture.h"

namespace ui_test {

class DeviceTexture final : public VL3D::UI::IUiTexture, public VL3D::ISpriteTexture {
 public:
  DeviceTexture(platform::gfx::ITexture* texture, uint32_t w, uint32_t h) : texture_(texture), w_(w), h_(h) {}
  void Release() override { delete this; }
  bool MakeReady() override { return true; }
  uint32_t ImageWidth() const override { return w_; }
  uint32_t ImageHeight() const override { return h_; }
  bool SurfaceSize(uint32_t& w, uint32_t& h) override {
    w = w_;
    h = h_;
    return true;
  }
  VL3D::ISpriteTexture* Sprite() override { return this; }
  platform::gfx::ITexture* SpriteTextureAt(float) override { return texture_; }

 private:
  platform::gfx::ITexture* texture_;
  uint32_t w_, h_;
};

}  // namespace ui_test
