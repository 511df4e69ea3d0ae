// A scrolled scroll frame drawn through the render manager on the OpenGL
// device and read back: coloured children moved up by the position, cut at
// the view's edges by the scissor, nothing drawn outside the view, and the
// bar at the right edge.
#include <gtest/gtest.h>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"
#include "tests/engine/ui/gl_ui_fixture.h"

using namespace VL3D;
using namespace VL3D::UI;
namespace gfx = platform::gfx;
using namespace ui_gl_test;

namespace {

class StyleOwner final : public IWindowOwner {
 public:
  void OnWindowEvent(CVLWnd&, int32_t, const WindowEventArgs&) override {}
  CVLWnd* FindStyleWindow(const char* name) override {
    return style != nullptr && std::strcmp(name, style->Name()) == 0 ? style : nullptr;
  }
  CVLWnd* style = nullptr;
};

constexpr gfx::Color kBlocks[] = {0xFFC04040, 0xFF40C040, 0xFF4040C0, 0xFFC0C040, 0xFF40C0C0};

class ScrollFrameGlTest : public UiGlTest {};

TEST_F(ScrollFrameGlTest, ScrolledChildrenAreCutAtTheView) {
  MakePicture("ui\\panel.png", 4, 4, [](uint32_t, uint32_t) -> gfx::Color { return 0xFF202830; });
  MakePicture("ui\\bar.png", 4, 4, [](uint32_t, uint32_t) -> gfx::Color { return 0xFFE0E0E0; });
  for (int i = 0; i < 5; ++i) {
    const std::string name = "ui\\block" + std::to_string(i) + ".png";
    const gfx::Color color = kBlocks[i];
    MakePicture(name.c_str(), 4, 4, [color](uint32_t, uint32_t) -> gfx::Color { return color; });
  }
  StyleOwner owner;
  CVLUiHost host(&owner);
  host.SetResources(pictures_.get());
  CVLFrame root(&host);
  root.SetSize(kWidth, kHeight, false, false);
  root.SetClosed(false);

  CVLScrollBar barStyle(&host);
  barStyle.SetName("BarStyle");
  barStyle.SetSize(12, 100, false, false);
  barStyle.SetBG(kStateNormal, "ui\\bar.png", {0, 0, 4, 4}, kModeStretch, 0, 0, 0xFFFFFFFF);
  owner.style = &barStyle;

  // A frame at (20, 10), 200 x 100, with a 10-pixel margin: a view of 80.
  auto* frame = new CVLScrollFrame(&host);
  root.AddChild(frame);
  frame->SetClosed(false);
  frame->SetPosition(20, 10, false, false);
  frame->SetSize(200, 100, false, false);
  frame->SetImageInsets(10, 10, 10, 10);
  frame->SetBG(kStateNormal, "ui\\panel.png", {0, 0, 4, 4}, kModeStretch, 0, 0, 0xFFFFFFFF);
  frame->SetScrollBarStyle("BarStyle");
  for (int i = 0; i < 5; ++i) {
    auto* block = new CVLWnd(&host);
    frame->AddChild(block);
    block->SetPosition(10, i * 40, false, false);
    block->SetSize(120, 36, false, false);
    const std::string name = "ui\\block" + std::to_string(i) + ".png";
    block->SetBG(kStateNormal, name.c_str(), {0, 0, 4, 4}, kModeStretch, 0, 0, 0xFFFFFFFF);
  }
  root.PrepareResources(pictures_.get());
  root.UpdateLayout();
  frame->UpdateView();
  ASSERT_EQ(frame->Range(), 196 + 15 - 80 + 1);
  frame->Scroll(30);  // block 0 shows its last 6 pixels, block 1 from y 30

  gfx::Image image;
  ASSERT_NO_FATAL_FAILURE(DrawAndReadBack(root, "ui_scroll_frame.png", image));

  // The view is (30, 20) - (198, 100); content moved up by 30.
  EXPECT_EQ(Pixel(image, 10, 10), 0xFF303030u);  // outside the frame
  EXPECT_EQ(Pixel(image, 60, 15), 0xFF202830u);  // the margin: block 0 cut off above the view
  EXPECT_EQ(Pixel(image, 60, 22), kBlocks[0]);   // the last pixels of block 0
  EXPECT_EQ(Pixel(image, 60, 27), 0xFF202830u);  // the gap between blocks
  EXPECT_EQ(Pixel(image, 60, 40), kBlocks[1]);
  EXPECT_EQ(Pixel(image, 60, 95), kBlocks[2]);    // block 2 cut by the view's bottom
  EXPECT_EQ(Pixel(image, 60, 104), 0xFF202830u);  // the margin below the view
  EXPECT_EQ(Pixel(image, 60, 125), 0xFF303030u);  // below the frame: nothing
  EXPECT_EQ(Pixel(image, 205, 50), 0xFFE0E0E0u);  // the bar
  host.Destroy(frame);
}

}  // namespace
