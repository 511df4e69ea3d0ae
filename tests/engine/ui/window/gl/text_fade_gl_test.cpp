// Window text without an effect read back from the OpenGL device while the
// window fades: it lightens towards what lies below and never turns darker
// than it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

class Label final : public CVLWnd {
 public:
  using CVLWnd::CVLWnd;
  void DrawText(IUiPainter& painter, float) override { DrawWindowText(painter); }
};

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

using TextFadeGlTest = UiGlTest;

TEST_F(TextFadeGlTest, FadingPlainTextLightensTowardsWhatIsBelow) {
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
