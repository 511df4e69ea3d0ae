// The scroll frame: content height, range and bar from its children, the
// content following the position, wheel and Scroll limits, what is hit and
// what is drawn (clipped to the view), and handlers that free the frame.
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"

#include <gtest/gtest.h>

#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

// A child that logs its draws and presses.
class Probe final : public CVLWnd {
 public:
  Probe(CVLUiHost* host, std::vector<std::string>* log) : CVLWnd(host), log_(log) {}
  void Draw(IUiPainter& painter, float dt) override {
    CVLWnd::Draw(painter, dt);
    log_->push_back(std::string("draw ") + Name());
  }
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override {
    log_->push_back(std::string("press ") + Name());
    return CVLWnd::OnLButtonDown(flags, x, y);
  }

 private:
  std::vector<std::string>* log_;
};

// Records the clip rectangles set; clipping starts off.
class ClipPainter final : public IUiPainter {
 public:
  void DrawImage(IUiTexture&, float, const Rect&, int32_t, int32_t, Color) override {}
  void DrawImageStretched(IUiTexture&, float, const Rect&, const Rect&, Color) override {}
  HRESULT DrawTextOutlined(VL3D::CVLSpriteFont*, const char16_t*, int32_t, const Rect&, uint32_t, Color,
                           Color, int32_t) override {
    return S_OK;
  }
  HRESULT DrawTextShadowed(VL3D::CVLSpriteFont*, const char16_t*, int32_t, const Rect&, uint32_t, Color,
                           int32_t, int32_t, Color) override {
    return S_OK;
  }
  bool GetClip(Rect& rect) override {
    rect = clip;
    return on;
  }
  void SetClip(const Rect* rect) override {
    on = rect != nullptr;
    if (rect != nullptr) clip = *rect;
    clips.push_back(on ? RectText(clip) : "off");
  }
  Rect clip;
  bool on = false;
  std::vector<std::string> clips;
};

class ScrollFrameTest : public UiTest {
 public:
  ScrollFrameTest() {
    owner.withArgs = true;
    barStyle = new CVLScrollBar(&host);
    barStyle->SetName("barstyle");
    barStyle->SetSize(16, 100, false, false);
    owner.styles["barstyle"] = barStyle;
    root = Frame("root", nullptr, {0, 0, 600, 600});
    root->UpdateLayout();
  }
  ~ScrollFrameTest() override {
    host.Destroy(root);
    host.Destroy(barStyle);
  }

  // A frame at (10, 10), 200 x 320 with client margins of 10: a view 300 high.
  CVLScrollFrame* Make(bool withBar) {
    auto* frame = new CVLScrollFrame(&host);
    Place(frame, "sf", root, {10, 10, 210, 330});
    frame->SetClosed(false);
    frame->SetImageInsets(10, 10, 10, 10);
    if (withBar) frame->SetScrollBarStyle("barstyle");
    frame->UpdateLayout();
    return frame;
  }
  Probe* Child(CVLScrollFrame* frame, const char* name, int32_t top, int32_t height) {
    auto* child = new Probe(&host, &log);
    child->SetName(name);
    frame->AddChild(child);
    child->SetPosition(0, top, false, false);
    child->SetSize(100, height, false, false);
    return child;
  }

  CVLScrollBar* barStyle = nullptr;
  CVLFrame* root = nullptr;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(ScrollFrameTest, RangesFollowTheVisibleChildren) {
  struct Case {
    int32_t bottom;      // of the lowest child in the content
    bool hiddenTallOne;  // a hidden child 1,000 high besides
    int32_t contentHeight, range;
  };
  const Case cases[] = {
      {100, false, 100, 1}, {300, true, 300, 1}, {301, false, 316, 17}, {400, false, 415, 116}};
  for (const Case& c : cases) {
    for (bool withBar : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.bottom << (withBar ? " with bar" : ""));
      CVLScrollFrame* frame = Make(withBar);
      Child(frame, "a", 0, c.bottom);
      if (c.hiddenTallOne) Child(frame, "hidden", 0, 1000)->SetVisibleFlag(false);
      frame->PrepareResources(&resources);
      EXPECT_EQ(frame->ContentHeight(), c.contentHeight);
      EXPECT_EQ(frame->Range(), c.range);
      EXPECT_EQ(frame->BarShown(), withBar && c.range > 1);
      Rect client{20, 20, 200, 320};
      if (c.range == 1) {
        EXPECT_EQ(RectText(frame->ContentRect()), RectText(client));
        frame->Scroll(40);
        EXPECT_EQ(frame->Position(), 0);
      } else {
        const int32_t barWidth = withBar ? 16 : 0;
        EXPECT_EQ(RectText(frame->ViewRect()), RectText({20, 20, 200 - barWidth, 320}));
        if (withBar) {
          EXPECT_EQ(RectText(frame->ScrollBar()->WindowRect()), "(184,20,200,320)");
        }
      }
      host.Destroy(frame);
    }
  }
}

TEST_F(ScrollFrameTest, WheelAndScrollStayWithinTheRangeAndMoveTheContent) {
  for (bool withBar : {false, true}) {
    SCOPED_TRACE(withBar ? "with bar" : "without bar");
    CVLScrollFrame* frame = Make(withBar);
    Probe* child = Child(frame, "a", 0, 400);
    frame->PrepareResources(&resources);
    ASSERT_EQ(frame->Range(), 116);
    frame->OnMouseWheel(0, 50, 50, 120);
    EXPECT_EQ(frame->Position(), 0);
    frame->OnMouseWheel(0, 50, 50, -120);
    EXPECT_EQ(frame->Position(), 50);
    EXPECT_EQ(child->WindowRect().top, 20 - 50);
    frame->Scroll(100);
    frame->OnMouseWheel(0, 50, 50, -120);
    EXPECT_EQ(frame->Position(), 115);
    frame->Scroll(0);
    frame->Scroll(-1);
    EXPECT_EQ(frame->Position(), 115);
    if (withBar) {
      EXPECT_EQ(frame->ScrollBar()->Model().Position(), 115);
    }
    frame->Scroll(1000);
    EXPECT_EQ(frame->Position(), 115);
    EXPECT_EQ(owner.Only("onscroll").empty(), false);

    // Content that shrinks pulls the position back within the new range.
    child->SetSize(100, 350, false, false);
    frame->UpdateView();
    EXPECT_EQ(frame->Range(), 66);
    EXPECT_EQ(frame->Position(), 65);
    host.Destroy(frame);
  }
}

TEST_F(ScrollFrameTest, OnlyWhatIsInTheViewIsDrawnOrHit) {
  CVLScrollFrame* frame = Make(true);
  Child(frame, "top", 0, 40);
  Child(frame, "cut", 280, 60);
  Child(frame, "below", 500, 30);
  frame->PrepareResources(&resources);
  ClipPainter painter;
  frame->Draw(painter, 0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"draw top", "draw cut"}));
  EXPECT_EQ(painter.clips, (std::vector<std::string>{"(20,20,184,320)", "off"}));

  // Scrolled down by 30: "top" reaches 10 pixels above the view, into the
  // frame's margin. A press there is the frame's, not the child's.
  frame->Scroll(30);
  log.clear();
  root->OnLButtonDown(0, 50, 15);
  EXPECT_TRUE(log.empty());
  root->OnLButtonDown(0, 50, 25);
  EXPECT_EQ(log, (std::vector<std::string>{"press top"}));
  // A press on the bar goes to the bar, and the bar moves the content.
  root->OnLButtonDown(0, 190, 100);
  EXPECT_EQ(frame->ScrollBar()->VisualStateValue(), kStatePressed);
  EXPECT_TRUE(log.size() == 1u);
  root->OnLButtonUp(0, 190, 100);
  frame->ScrollBar()->Model().SetCurPage(1000);
  EXPECT_EQ(frame->Position(), frame->Range() - 1);
}

TEST_F(ScrollFrameTest, AHandlerThatFreesTheFrameEndsTheScrollSafely) {
  CVLScrollFrame* frame = Make(true);
  Child(frame, "a", 0, 400);
  frame->PrepareResources(&resources);
  owner.On("sf", kEventScroll, [&](CVLWnd&) { host.Destroy(frame); });
  root->SetFocusChild(frame, true);
  frame->OnMouseWheel(0, 50, 50, -120);
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_EQ(host.LiveCount(), 2u);  // the root and the bar style
}
