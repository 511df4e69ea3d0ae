// The UI tests that draw for real: an offscreen window with the OpenGL
// device and the render manager, pictures the tests make as device textures,
// and the back buffer read back.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/gfx/graphic.h"
#include "engine/gfx/render_manager.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "tests/engine/ui/device_texture.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

namespace ui_gl_test {

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;

// The window, the device and the back buffer that DrawAndReadBack reads are all this size, so
// pixel coordinates checked against a read-back image must stay below 240 by 140.
constexpr uint32_t kWidth = 240;
constexpr uint32_t kHeight = 140;

using ui_test::DeviceTexture;

// Serves the pictures a test made with MakePicture to the UI by name. The map keeps ownership of
// every device texture, and each handed-out DeviceTexture only points at one, so a picture must
// outlive every window that loaded it.
class Pictures final : public IUiResources {
 public:
  explicit Pictures(CVLRenderManager& manager) : manager_(manager) {}
  IUiTexture* LoadTexture(const char* path, bool) override {
    // The lookup is by the exact path string the UI asks for, and an unknown path yields nullptr
    // rather than a fallback texture.
    auto it = textures.find(path);
    if (it == textures.end()) return nullptr;
    uint32_t w = 0, h = 0;
    gfx::SurfaceDesc desc;
    // The UI size comes from mip level 0, the only level MakePicture creates.
    it->second->GetLevelDesc(0, desc);
    w = desc.width;
    h = desc.height;
    // Each call allocates a fresh wrapper, and the UI frees it through Release, which deletes only
    // the wrapper and leaves the texture in the map.
    return new DeviceTexture(it->second.get(), w, h);
  }
  CVLSpriteFont* GetFont(const char* face, int32_t height, uint32_t weight, uint32_t italic) override {
    return manager_.GetSpriteFont(face, height, weight, italic);
  }
  std::map<std::string, std::unique_ptr<gfx::ITexture>> textures;

 private:
  CVLRenderManager& manager_;
};

class UiGlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.OpenWindow("ui", kWidth, kHeight));
    // The driver factory, window and size are set before CreateDevice, and the sprite is created
    // only once the device exists.
    graphic_.SetDriverFactory([] { return std::make_unique<gfx::GlDriver>(); });
    graphic_.SetDeviceWindow(window_.window());
    graphic_.SetWindowSize(Size{kWidth, kHeight});
    ASSERT_EQ(graphic_.CreateDevice(), S_OK);
    ASSERT_EQ(manager_->CreateSprite(), S_OK);
  }
  void TearDown() override {
    // Pictures holds a reference to the manager, so it goes first, and the device textures it owns
    // are freed before graphic_ releases the device that made them.
    pictures_.reset();
    manager_.reset();
    graphic_.Release();
    window_.Close();
  }
  template <class F>
  void MakePicture(const char* name, uint32_t w, uint32_t h, F pixel) {
    std::unique_ptr<gfx::ITexture> texture;
    // The texture has one mip level in A8R8G8B8 format, so each pixel is four bytes and is written
    // as one gfx::Color.
    ASSERT_EQ(graphic_.Device()->CreateTexture(w, h, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, texture),
              S_OK);
    gfx::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        gfx::Color value = pixel(x, y);
        // Rows start at y * locked.pitch, not y * w * 4, because a locked row may be padded past
        // its pixels.
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &value, 4);
      }
    }
    texture->UnlockRect(0);
    // A second picture under the same name replaces the first, and unique_ptr frees the old
    // texture.
    pictures_->textures[name] = std::move(texture);
  }
  // Clears to dark grey, draws the window tree through the render manager and
  // reads the back buffer, kept as the named PNG in the build folder.
  template <class Window>
  void DrawAndReadBack(Window& root, const char* png, gfx::Image& image) {
    ASSERT_EQ(
        graphic_.Device()->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF303030, 1.0f, 0),
        S_OK);
    ASSERT_EQ(graphic_.Device()->BeginScene(), S_OK);
    ASSERT_EQ(manager_->BeginSprites(), S_OK);
    RenderManagerPainter painter(*manager_);
    root.Draw(painter, 0.016f);
    manager_->EndSprites();
    graphic_.Device()->EndScene();
    ASSERT_EQ(graphic_.Device()->ReadBackBuffer(image), S_OK);
    ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath(png)), S_OK);
  }
  static gfx::Color Pixel(const gfx::Image& image, uint32_t x, uint32_t y) {
    // Alpha is forced to opaque so that comparisons depend only on the colour channels of the back
    // buffer.
    return image.At(x, y) | 0xFF000000u;
  }

  orv::test::GlWindow window_;
  CVLGraphic graphic_;
  // These initialisers run in declaration order, so graphic_ exists before manager_ is made from
  // it and manager_ exists before pictures_.
  std::unique_ptr<CVLRenderManager> manager_ = std::make_unique<CVLRenderManager>(graphic_);
  std::unique_ptr<Pictures> pictures_ = std::make_unique<Pictures>(*manager_);
};

}  // namespace ui_gl_test
