// A frame drawn through the render manager on the OpenGL device and read
// back: a nine-part panel, an image layer and outlined text, written to a
// PNG to look at, and plain text fading.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "engine/gfx/render_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

// A window that shows its text.
class Label final : public CVLWnd {
 public:
  using CVLWnd::CVLWnd;
  void DrawText(IUiPainter& painter, float) override { DrawWindowText(painter); }
};

class FrameGlTest : public UiGlTest {
 protected:
  // A 24 x 24 panel picture: a 6-pixel gold border with dark corners around
  // a blue middle, so stretched edges and unscaled corners show.
  void MakePanel() {
    MakePicture("ui\\panel.png", 24, 24, [](uint32_t x, uint32_t y) -> gfx::Color {
      bool edgeX = x < 6 || x >= 18, edgeY = y < 6 || y >= 18;
      if (edgeX && edgeY) return 0xFF402000;
      if (edgeX || edgeY) return 0xFFE0B040;
      return 0xFF2050A0;
    });
    MakePicture("ui\\badge.png", 16, 16, [](uint32_t x, uint32_t y) -> gfx::Color {
      int dx = static_cast<int>(x) - 8, dy = static_cast<int>(y) - 8;
      return dx * dx + dy * dy < 56 ? 0xFF30D060 : 0x00000000;
    });
  }
};

TEST_F(FrameGlTest, NinePartPanelImageLayerAndOutlinedText) {
  MakePanel();
  CVLUiHost host;
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);

  auto* panel = new CVLFrame(&host);
  root.AddChild(panel);
  panel->SetClosed(false);
  panel->SetPosition(20, 20, false, false);
  panel->SetSize(200, 100, false, false);
  panel->SetImageInsets(6, 6, 6, 6);
  panel->SetBG(kStateNormal, "ui\\panel.png", {0, 0, 24, 24}, kModeStretch, 0, 0, 0xFFFFFFFF);

  auto* label = new Label(&host);
  panel->AddChild(label);
  label->SetPosition(12, 12, false, false);
  label->SetSize(176, 76, false, false);
  label->SetFG(kStateNormal, "ui\\badge.png", {0, 0, 16, 16}, kModeNotSet, kAlignRight, kAlignTop,
               0xFFFFFFFF);
  label->SetFont(kStateNormal, "DejaVu Sans", 20, false, 700, 0xFFFFFFFF, false);
  label->SetFontBorder(kStateNormal, 0x000000, 2);
  label->SetTextAlign(kAlignCenter | kAlignMiddle);
  label->SetTextA("Orvine UI", false);

  root.PrepareResources(pictures_.get());
  gfx::Image image;
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_frame.png", image));

  EXPECT_EQ(Pixel(image, 10, 10), 0xFF303030u);    // outside the panel
  EXPECT_EQ(Pixel(image, 22, 22), 0xFF402000u);    // top-left corner, unscaled
  EXPECT_EQ(Pixel(image, 100, 23), 0xFFE0B040u);   // top edge, stretched
  EXPECT_EQ(Pixel(image, 30, 100), 0xFF2050A0u);   // centre
  EXPECT_EQ(Pixel(image, 216, 116), 0xFF402000u);  // bottom-right corner
  EXPECT_EQ(Pixel(image, 200, 40), 0xFF30D060u);   // the badge, top right of the label
  // The outlined text: white glyphs and black outline around the middle.
  int white = 0, black = 0;
  for (uint32_t y = 55; y < 85; ++y) {
    for (uint32_t x = 60; x < 180; ++x) {
      gfx::Color c = Pixel(image, x, y);
      white += c == 0xFFFFFFFFu;
      black += c == 0xFF000000u;
    }
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(black, 50);
}

// The darkest and the brightest green channel inside rect.
void GreenRange(const gfx::Image& image, const gfx::Rect& rect, uint32_t& darkest, uint32_t& brightest) {
  darkest = 0xFF;
  brightest = 0;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const uint32_t green = (image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) >> 8) & 0xFF;
      darkest = std::min(darkest, green);
      brightest = std::max(brightest, green);
    }
  }
}

// Text without an effect, read back while its window fades: it lightens
// towards what lies below and never turns darker than it.
TEST_F(FrameGlTest, FadingPlainTextLightensTowardsWhatIsBelow) {
  constexpr uint32_t kBelow = 0x30;  // the fixture clears to 0xFF303030
  const struct {
    const char* name;
    float alpha;
    uint32_t brightestAtLeast, brightestAtMost;
  } cases[] = {
      // White glyph cores over 0x30: full alpha shows white, half alpha the
      // midpoint.
      {"opaque", 1.0f, 0xFF, 0xFF},
      {"half faded", 0.5f, 0x90, 0x9A},
      {"nearly gone", 0.1f, 0x40, 0x4C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVLUiHost host;
    host.SetResources(pictures_.get());
    CVLFrame root(&host);
    root.SetSize(kWidth, kHeight, false, false);
    root.SetClosed(false);
    auto* label = new Label(&host);
    root.AddChild(label);
    label->SetPosition(10, 10, false, false);
    label->SetSize(220, 60, false, false);
    label->SetFont(kStateNormal, "DejaVu Sans", 28, false, 700, 0xFFFFFFFF, false);
    label->SetTextAlign(kAlignCenter | kAlignMiddle);
    label->SetTextA("Fade HW", false);
    root.PrepareResources(pictures_.get());
    label->SetAlpha(c.alpha);
    gfx::Image image;
    ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_text_fade.png", image));
    uint32_t darkest = 0, brightest = 0;
    GreenRange(image, {10, 10, 230, 70}, darkest, brightest);
    EXPECT_EQ(darkest, kBelow);
    EXPECT_GE(brightest, c.brightestAtLeast);
    EXPECT_LE(brightest, c.brightestAtMost);
  }
}

}  // namespace
