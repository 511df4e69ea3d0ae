// A rich view drawn through the render manager on the OpenGL device and read
// back: plain text, a hovered link on its hot background and an image,
// written to a PNG to look at.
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
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

class RichViewGlTest : public UiGlTest {
 protected:
  // A white panel and a red and green checker picture.
  void MakePictures() {
    MakePicture("ui\\panel.png", 4, 4, [](uint32_t, uint32_t) -> gfx::Color { return 0xFFFFFFFF; });
    MakePicture("ui\\pic.png", 8, 8, [](uint32_t x, uint32_t y) -> gfx::Color {
      return ((x / 4) + (y / 4)) % 2 ? 0xFF20C020 : 0xFFD02020;
    });
  }
};

TEST_F(RichViewGlTest, TextHoveredLinkAndImage) {
  MakePictures();
  CVLUiHost host;
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);

  auto* view = new CVLRichView(&host);
  root.AddChild(view);
  view->SetPosition(20, 10, false, false);
  view->SetSize(200, 120, false, false);
  view->SetBG(kStateNormal, "ui\\panel.png", {0, 0, 4, 4}, kModeStretch, 0, 0, 0xFFFFFFFF);
  view->SetFont(kStateNormal, "DejaVu Sans", 14, false, 400, 0xFF202020, false);
  root.PrepareResources(pictures_.get());
  root.UpdateLayout();
  view->SetTextW(
      u"Hello <a href=x hotbgcolor=#ffe060 hotcolor=#0000c0>link</a> and "
      u"<img src='ui\\pic.png' width=32 height=32><br>second paragraph",
      false);
  // Hover the link: "Hello " is about 45 pixels wide at 14 pixels.
  int32_t linkX = -1;
  for (int32_t x = 22; x < 200 && linkX < 0; ++x) {
    if (view->LinkAt(x, 10 + 30) >= 0) linkX = x;
  }
  ASSERT_GT(linkX, 0);
  view->OnMouseMove(0, linkX + 2, 40);
  ASSERT_EQ(view->HoveredLink(), 0);

  gfx::Image image;
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_rich_view.png", image));

  EXPECT_EQ(Pixel(image, 10, 10), 0xFF303030u);    // outside
  EXPECT_EQ(Pixel(image, 210, 120), 0xFFFFFFFFu);  // the panel
  int yellow = 0, red = 0, green = 0, dark = 0;
  for (uint32_t y = 10; y < 130; ++y) {
    for (uint32_t x = 20; x < 220; ++x) {
      const gfx::Color c = Pixel(image, x, y);
      yellow += c == 0xFFFFE060u;
      red += c == 0xFFD02020u;
      green += c == 0xFF20C020u;
      // The plain text's 0x202020 and its darker anti-aliased pixels.
      dark += (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
    }
  }
  EXPECT_GT(yellow, 50);  // the hot background
  EXPECT_GT(red, 100);    // both halves of the picture
  EXPECT_GT(green, 100);
  EXPECT_GT(dark, 20);  // the plain text
}

}  // namespace
