// A scroll bar drawn through the render manager on the OpenGL device and read
// back: its track and arrows between the left and right insets, the thumb
// over the whole width, written to a PNG to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

constexpr gfx::Color kBackground = 0xFF303030, kSide = 0xFFD02020, kArrow = 0xFF20C020, kTrack = 0xFFFFFFFF,
                     kThumb = 0xFFE0C000;

TEST_F(UiGlTest, AScrollBarsTrackAndArrowsLieBetweenItsSideInsets) {
  // 16 x 40: red side columns of 2 and 3 pixels, green arrow rows of 10
  // above and below a white track.
  MakePicture("ui\\bar.png", 16, 40, [](uint32_t x, uint32_t y) -> gfx::Color {
    if (x < 2 || x >= 13) return kSide;
    return y < 10 || y >= 30 ? kArrow : kTrack;
  });
  MakePicture("ui\\thumb.png", 16, 20, [](uint32_t, uint32_t) -> gfx::Color { return kThumb; });
  CVLUiHost host;
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);
  auto* bar = new CVLScrollBar(&host);
  root.AddChild(bar);
  bar->SetPosition(100, 10, false, false);
  bar->SetSize(16, 120, false, false);
  bar->SetImageInsets(10, 2, 3, 10);
  bar->SetBG(kStateNormal, "ui\\bar.png", {0, 0, 16, 40}, kModeStretch, 0, 0, 0xFFFFFFFF);
  bar->SetFG(kStateNormal, "ui\\thumb.png", {0, 0, 16, 20}, kModeStretch, 0, 0, 0xFFFFFFFF);
  root.PrepareResources(pictures_.get());
  root.UpdateLayout();
  bar->Model().SetPageCount(10);

  gfx::Image image;
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_scroll_bar.png", image));
  int side = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) side += Pixel(image, x, y) == kSide;
  }
  EXPECT_EQ(side, 0) << "the side columns of the picture are never drawn";
  EXPECT_EQ(Pixel(image, 108, 14), kArrow);       // the up arrow
  EXPECT_EQ(Pixel(image, 108, 126), kArrow);      // the down arrow
  EXPECT_EQ(Pixel(image, 108, 90), kTrack);       // the track
  EXPECT_EQ(Pixel(image, 100, 90), kBackground);  // beside it, the insets
  EXPECT_EQ(Pixel(image, 115, 14), kBackground);
  EXPECT_EQ(Pixel(image, 100, 30), kThumb);  // the thumb spans the whole width
  EXPECT_EQ(Pixel(image, 115, 30), kThumb);
}

}  // namespace
