// A list box drawn through the render manager on the OpenGL device and read
// back: its panel, the selected row's band and the item texts, written to a
// PNG to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/gfx/render_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;

namespace {

constexpr uint32_t kWidth = 240;
constexpr uint32_t kHeight = 140;

// A device texture drawn by our own code, held by layers.
class DeviceTexture final : public IUiTexture, public ISpriteTexture {
 public:
  DeviceTexture(gfx::ITexture* texture, uint32_t w, uint32_t h) : texture_(texture), w_(w), h_(h) {}
  void Release() override { delete this; }
  bool MakeReady() override { return true; }
  uint32_t ImageWidth() const override { return w_; }
  uint32_t ImageHeight() const override { return h_; }
  bool SurfaceSize(uint32_t& w, uint32_t& h) override {
    w = w_;
    h = h_;
    return true;
  }
  ISpriteTexture* Sprite() override { return this; }
  gfx::ITexture* SpriteTextureAt(float) override { return texture_; }

 private:
  gfx::ITexture* texture_;
  uint32_t w_, h_;
};

class Pictures final : public IUiResources {
 public:
  explicit Pictures(CVLRenderManager& manager) : manager_(manager) {}
  IUiTexture* LoadTexture(const char* path, bool) override {
    auto it = textures.find(path);
    if (it == textures.end()) return nullptr;
    uint32_t w = 0, h = 0;
    gfx::SurfaceDesc desc;
    it->second->GetLevelDesc(0, desc);
    w = desc.width;
    h = desc.height;
    return new DeviceTexture(it->second.get(), w, h);
  }
  CVLSpriteFont* GetFont(const char* face, int32_t height, uint32_t weight, uint32_t italic) override {
    return manager_.GetSpriteFont(face, height, weight, italic);
  }
  std::map<std::string, std::unique_ptr<gfx::ITexture>> textures;

 private:
  CVLRenderManager& manager_;
};

class ListBoxGlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    gfx::PrepareWindowAttributes();
    window_ = SDL_CreateWindow("ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    graphic_.SetDriverFactory([] { return std::make_unique<gfx::GlDriver>(); });
    graphic_.SetDeviceWindow(window_);
    graphic_.SetWindowSize(Size{kWidth, kHeight});
    ASSERT_EQ(graphic_.CreateDevice(), S_OK);
    ASSERT_EQ(manager_->CreateSprite(), S_OK);
  }
  void TearDown() override {
    pictures_.reset();
    manager_.reset();
    graphic_.Release();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  // A light list panel with a grey 4-pixel border, and a blue band for the
  // selected row.
  void MakePanel() {
    MakePicture("ui\\list.png", 12, 12, [](uint32_t x, uint32_t y) -> gfx::Color {
      bool edge = x < 4 || x >= 8 || y < 4 || y >= 8;
      return edge ? 0xFF808890 : 0xFFF0F0F0;
    });
    MakePicture("ui\\band.png", 8, 8, [](uint32_t, uint32_t) -> gfx::Color { return 0xFF3070D0; });
  }
  template <class F>
  void MakePicture(const char* name, uint32_t w, uint32_t h, F pixel) {
    std::unique_ptr<gfx::ITexture> texture;
    ASSERT_EQ(graphic_.Device()->CreateTexture(w, h, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, texture),
              S_OK);
    gfx::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        gfx::Color value = pixel(x, y);
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &value, 4);
      }
    }
    texture->UnlockRect(0);
    pictures_->textures[name] = std::move(texture);
  }
  static gfx::Color Pixel(const gfx::Image& image, uint32_t x, uint32_t y) {
    return image.At(x, y) | 0xFF000000u;
  }

  SDL_Window* window_ = nullptr;
  CVLGraphic graphic_;
  std::unique_ptr<CVLRenderManager> manager_ = std::make_unique<CVLRenderManager>(graphic_);
  std::unique_ptr<Pictures> pictures_ = std::make_unique<Pictures>(*manager_);
};

TEST_F(ListBoxGlTest, PanelSelectedBandAndItemTexts) {
  MakePanel();
  CVLUiHost host;
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);

  auto* list = new CVLListBox(&host);
  root.AddChild(list);
  list->SetPosition(20, 10, false, false);
  list->SetSize(200, 120, false, false);
  list->SetBG(kStateNormal, "ui\\list.png", {0, 0, 12, 12}, kModeStretch, 0, 0, 0xFFFFFFFF);
  list->SetFG(kStateNormal, "ui\\band.png", {0, 0, 8, 8}, kModeStretch, 0, 0, 0xFFFFFFFF);
  list->SetFont(kStateNormal, "DejaVu Sans", 14, false, 400, 0xFF202020, false);
  list->SetItemHeight(22);
  list->SetSelectedColor(0xFFFFFFFF);
  list->SetSelectedMargin(true);
  for (const char16_t* text : {u"Online", u"Away", u"Busy", u"Invisible", u"Offline", u"Hidden row"})
    list->AddItem(text, 0);
  root.PrepareResources(pictures_.get());
  root.UpdateLayout();
  list->SetSelectionItem(1);

  ASSERT_EQ(graphic_.Device()->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF303030, 1.0f, 0),
            S_OK);
  ASSERT_EQ(graphic_.Device()->BeginScene(), S_OK);
  ASSERT_EQ(manager_->BeginSprites(), S_OK);
  RenderManagerPainter painter(*manager_);
  root.Draw(painter, 0.016f);
  manager_->EndSprites();
  graphic_.Device()->EndScene();
  gfx::Image image;
  ASSERT_EQ(graphic_.Device()->ReadBackBuffer(image), S_OK);
  ASSERT_EQ(gfx::WritePngFile(image, ORV_BINARY_DIR "/ui_list_box.png"), S_OK);

  EXPECT_EQ(Pixel(image, 10, 10), 0xFF303030u);   // outside
  EXPECT_EQ(Pixel(image, 21, 60), 0xFF808890u);   // the border
  EXPECT_EQ(Pixel(image, 210, 20), 0xFFF0F0F0u);  // the first row's background
  EXPECT_EQ(Pixel(image, 210, 45), 0xFF3070D0u);  // the selected band (second row)
  // Dark text on the first row, light text on the band (anti-aliased).
  const auto light = [](gfx::Color c) { return (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0; };
  int dark = 0, white = 0;
  for (uint32_t y = 14; y < 36; ++y) {
    for (uint32_t x = 24; x < 90; ++x) dark += Pixel(image, x, y) == 0xFF202020u;
  }
  for (uint32_t y = 36; y < 58; ++y) {
    for (uint32_t x = 24; x < 90; ++x) white += light(Pixel(image, x, y));
  }
  EXPECT_GT(dark, 20);
  EXPECT_GT(white, 20);
}

}  // namespace
