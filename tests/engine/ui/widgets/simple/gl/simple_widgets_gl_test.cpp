// A check box, a progress bar and a slider drawn through the render manager
// on the OpenGL device and read back, written to a PNG to look at.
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
#include "engine/ui/widgets/simple/bool_box.h"
#include "engine/ui/widgets/simple/progress_bar.h"
#include "engine/ui/widgets/simple/slider.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

// Adds nothing of its own; MakePicture, DrawAndReadBack, Pixel, pictures_, kWidth and kHeight are
// all used unqualified through UiGlTest.
class SimpleWidgetsGlTest : public UiGlTest {
 protected:
};

TEST_F(SimpleWidgetsGlTest, CheckedBoxHalfFilledBarAndSliderKnob) {
  // A 16x16 box with a dark border 2 pixels thick around a light inside (pixels 2..13 in both
  // directions).
  MakePicture("ui\\box.png", 16, 16, [](uint32_t x, uint32_t y) -> gfx::Color {
    return x < 2 || x >= 14 || y < 2 || y >= 14 ? 0xFF202020 : 0xFFF0F0F0;
  });
  // An opaque green 6x6 square at pixels 5..10, transparent everywhere else, so the box shows
  // through around the mark.
  MakePicture("ui\\mark.png", 16, 16, [](uint32_t x, uint32_t y) -> gfx::Color {
    return x >= 5 && x < 11 && y >= 5 && y < 11 ? 0xFF20A040 : 0x00000000;
  });
  MakePicture("ui\\track.png", 16, 16, [](uint32_t, uint32_t) -> gfx::Color { return 0xFF606060; });
  MakePicture("ui\\fill.png", 16, 16, [](uint32_t, uint32_t) -> gfx::Color { return 0xFFD08020; });
  MakePicture("ui\\knob.png", 10, 20, [](uint32_t, uint32_t) -> gfx::Color { return 0xFF3070D0; });
  CVLUiHost host;
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);
  // Each widget becomes a child of root before it is moved and sized, so x and y are taken within
  // root.
  const auto place = [&](CVLWnd* w, int32_t x, int32_t y, int32_t width, int32_t height) {
    root.AddChild(w);
    w->SetPosition(x, y, false, false);
    w->SetSize(width, height, false, false);
  };
  auto* box = new CVLBoolBox(&host);
  // Stretched from 16 to 32, every picture pixel becomes 2: the mark covers x 30..41 and y 20..31,
  // and the light inside covers x 24..47 and y 14..37.
  place(box, 20, 10, 32, 32);
  box->SetBG(kStateNormal, "ui\\box.png", {0, 0, 16, 16}, kModeStretch, 0, 0, 0xFFFFFFFF);
  box->SetFG(kStateNormal, "ui\\mark.png", {0, 0, 16, 16}, kModeStretch, 0, 0, 0xFFFFFFFF);
  box->SetCheck(true, false);
  auto* bar = new CVLProgressBar(&host);
  place(bar, 20, 60, 200, 20);
  bar->SetBG(kStateNormal, "ui\\track.png", {0, 0, 16, 16}, kModeStretch, 0, 0, 0xFFFFFFFF);
  bar->SetFG(kStateNormal, "ui\\fill.png", {0, 0, 16, 16}, kModeStretch, 0, 0, 0xFFFFFFFF);
  // Half of the range, as the pixel checks assume: the fill covers x 20..120 and the track shows
  // from 120 to 220.
  bar->SetPos(50);
  auto* slider = new CVLSlider(&host);
  place(slider, 20, 100, 200, 20);
  slider->SetBG(kStateNormal, "ui\\track.png", {0, 0, 16, 16}, kModeStretch, 0, 0, 0xFFFFFFFF);
  // Left and top aligned with no mode, the 10x20 knob is drawn at its own size, not stretched over
  // the track.
  slider->SetFG(kStateNormal, "ui\\knob.png", {0, 0, 10, 20}, kModeNotSet, kAlignLeft, kAlignTop, 0xFFFFFFFF);
  // 75 of 200 pixels puts the knob's centre at 20 + 150 = 170, so its 10 pixels span 165..175.
  slider->SetPos(75);
  root.PrepareResources(pictures_.get());
  root.UpdateLayout();

  gfx::Image image;
  // Stops the test if drawing or reading back failed, so the checks below never read an empty
  // image.
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_simple_widgets.png", image));

  EXPECT_EQ(Pixel(image, 36, 26), 0xFF20A040u);    // the mark over the box
  EXPECT_EQ(Pixel(image, 24, 14), 0xFFF0F0F0u);    // the box around it
  EXPECT_EQ(Pixel(image, 60, 70), 0xFFD08020u);    // the filled half
  EXPECT_EQ(Pixel(image, 180, 70), 0xFF606060u);   // the empty half
  EXPECT_EQ(Pixel(image, 170, 110), 0xFF3070D0u);  // the knob at 75 (165..175)
  // Left of the knob the track shows, unlike the bar, because a slider draws no fill.
  EXPECT_EQ(Pixel(image, 100, 110), 0xFF606060u);  // the track
}

}  // namespace
