// The nine-part background on the recording device through the render
// manager: nine quads in drawing order, each where its part belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/gfx/render_manager.h"
#include "engine/ui/looks/state_look.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/ui/device_texture.h"
#include "tests/engine/ui/window/ui_fixtures.h"

namespace VL3D::UI::testing {
namespace {

namespace gfx = platform::gfx;

using ui_test::DeviceTexture;

// Each LoadTexture wraps the single device texture as a new 32 by 32 DeviceTexture, whatever the
// path; no font is given.
class OnePicture final : public IUiResources {
 public:
  IUiTexture* LoadTexture(const char*, bool) override { return new DeviceTexture(texture.get(), 32, 32); }
  CVLSpriteFont* GetFont(const char*, int32_t, uint32_t, uint32_t) override { return nullptr; }
  std::unique_ptr<gfx::ITexture> texture;
};

TEST(DeviceDraw, NinePartBackgroundReachesTheDeviceAsNineQuads) {
  gfx::RecordingLog log;
  gfx::RecordingDriver* driver = nullptr;
  CVLGraphic graphic;
  // The factory keeps a pointer to the driver it builds, so the test can later read the device
  // that recorded the draws.
  graphic.SetDriverFactory([&] {
    auto made = std::make_unique<gfx::RecordingDriver>(log);
    driver = made.get();
    return made;
  });
  ASSERT_EQ(graphic.CreateDevice(), S_OK);
  CVLRenderManager manager(graphic);
  ASSERT_EQ(manager.CreateSprite(), S_OK);
  OnePicture picture;
  ASSERT_EQ(
      graphic.Device()->CreateTexture(32, 32, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, picture.texture),
      S_OK);

  CVLUiHost host;
  host.SetResources(&picture);
  CVLWnd w(&host);
  w.SetPosition(10, 20, false, false);
  w.SetSize(100, 30, false, false);
  // Insets of 4 on each side split the 32 by 32 picture into a centre, four edges and four
  // corners.
  w.SetImageInsets(4, 4, 4, 4);
  w.SetBG(kStateNormal, "ui\\panel.png", {0, 0, 32, 32}, kModeStretch, 0, 0, 0xFFFFFFFF);
  w.PrepareResources(&picture);

  RenderManagerPainter painter(manager);
  auto& device = *driver->lastDevice;
  ASSERT_EQ(manager.BeginSprites(), S_OK);
  w.Draw(painter, 0.0f);
  ASSERT_EQ(manager.EndSprites(), S_OK);

  const auto& v = device.drawnVertices;
  // The vertices must split into nine runs of equal length, one for each part, taken in order.
  ASSERT_EQ(v.size() % 9, 0u);
  ASSERT_FALSE(v.empty());
  const size_t per = v.size() / 9;
  std::vector<std::string> quads;
  for (size_t q = 0; q < 9; ++q) {
    // Each part's rectangle is the rounded bounding box of its run of vertices.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (size_t i = q * per; i < (q + 1) * per; ++i) {
      l = std::min(l, v[i].x), t = std::min(t, v[i].y), r = std::max(r, v[i].x), b = std::max(b, v[i].y);
    }
    quads.push_back(RectText({static_cast<int32_t>(std::lround(l)), static_cast<int32_t>(std::lround(t)),
                              static_cast<int32_t>(std::lround(r)), static_cast<int32_t>(std::lround(b))}));
  }
  // The window covers (10,20,110,50); with 4-pixel insets the centre (14,24,106,46) comes first,
  // then the left, top, right and bottom edges, then the top-left, top-right, bottom-right and
  // bottom-left corners.
  EXPECT_EQ(quads, (std::vector<std::string>{"(14,24,106,46)", "(10,24,14,46)", "(14,20,106,24)",
                                             "(106,24,110,46)", "(14,46,106,50)", "(10,20,14,24)",
                                             "(106,20,110,24)", "(106,46,110,50)", "(10,46,14,50)"}));
}

}  // namespace
}  // namespace VL3D::UI::testing
