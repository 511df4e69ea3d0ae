// The scroll bar window: zones and the thumb over its looks, a held arrow
// repeating on the frame clock through the owner's step, a thumb drag of one
// step, the host window following, and a bar destroyed while its arrow is
// held.
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"

#include <gtest/gtest.h>

#include "engine/ui/looks/state_look.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

// Hears the position a bar hands to its host window.
class FollowingWindow final : public CVLWnd {
 public:
  using CVLWnd::CVLWnd;
  HRESULT OnScroll(int32_t position) override {
    heard.push_back(position);
    return S_OK;
  }
  std::vector<int32_t> heard;
};

class ScrollBarTest : public UiTest {
 public:
  ScrollBarTest() {
    owner.withArgs = true;
    root = Frame("root", nullptr, {0, 0, 400, 400});
    root->UpdateLayout();
    bar = new CVLScrollBar(&host);
    // Arrows of 10 at the top and bottom: the track runs from 10 to 210.
    Place(bar, "bar", root, {100, 0, 116, 220});
    bar->SetImageInsets(10, 0, 0, 10);
    bar->SetBG(kStateNormal, "bar_16x40.png", {0, 0, 16, 40}, kModeStretch, 0, 0, 0xFFFFFFFFu);
    bar->SetFG(kStateNormal, "thumb_16x20.png", {0, 0, 16, 20}, kModeStretch, 0, 0, 0xFFFFFFFFu);
    bar->PrepareResources(&resources);
    bar->UpdateLayout();
    bar->Model().SetPageCount(10);
  }
  ~ScrollBarTest() override { host.Destroy(root); }

  // One frame of dt seconds, then the owner's script step.
  void Tick(float dt) {
    RecordingPainter painter;
    if (host.IsLive(bar)) bar->Draw(painter, dt);
    RunScrollBarRepeat(host);
  }

  CVLFrame* root = nullptr;
  CVLScrollBar* bar = nullptr;
};

}  // namespace

TEST_F(ScrollBarTest, ThumbGeometryZonesAndPageCounts) {
  EXPECT_EQ(bar->ThumbHeight(), 20);
  bar->Model().SetCurPage(3);
  Rect thumb;
  bar->GetThumbRect(thumb);
  // 4 pixels a position fit the 180 pixels of travel: the thumb grows.
  EXPECT_EQ(RectText(thumb), "(100,22,116,186)");
  EXPECT_EQ(bar->Model().ZoneAt(5, {0, 220, 10, 10, 20}), ScrollBarZone::UpArrow);
  bar->OnMouseEnter(0, 105, 215);
  EXPECT_EQ(bar->Zone(), ScrollBarZone::DownArrow);
  bar->OnMouseMove(0, 105, 100);
  EXPECT_EQ(bar->Zone(), ScrollBarZone::Thumb);
  bar->OnMouseLeave(0);
  EXPECT_EQ(bar->Zone(), ScrollBarZone::Track);

  bar->Model().SetCurPage(7);
  bar->Model().SetPageCount(5);  // pulled back to 4
  EXPECT_EQ(owner.Only("onscroll"),
            (std::vector<std::string>{"bar:onscroll(3)", "bar:onscroll(7)", "bar:onscroll(4)"}));
  bar->Model().SetPageCount(1);
  bar->OnLButtonDown(0, 105, 215);
  EXPECT_EQ(bar->Model().Position(), 0);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsAfterSevenTenthsThenEveryFifthUntilTheEnd) {
  bar->Model().SetPageCount(6);
  bar->OnLButtonDown(0, 105, 215);
  std::vector<int32_t> positions;  // after each tenth of a second
  for (int i = 0; i < 16; ++i) {
    Tick(0.1f);
    positions.push_back(bar->Model().Position());
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5}));
  bar->OnLButtonUp(0, 105, 215);
  Tick(1.0f);
  EXPECT_EQ(bar->Model().Position(), 5);
}

TEST_F(ScrollBarTest, DraggingTheThumbByOneStepMovesOnePositionAndTheHostFollows) {
  FollowingWindow follower(&host);
  bar->SetHostWindow(&follower);
  Rect thumb;
  bar->GetThumbRect(thumb);
  const int32_t y = thumb.top + 5;
  bar->OnLButtonDown(0, 105, y);
  // Travel (200 - 20 - 1) over 9 positions.
  const double per = 179.0 / 9.0;
  bar->OnMouseMove(0, 105, y + static_cast<int32_t>(per) + 1);
  EXPECT_EQ(bar->Model().Position(), 1);
  EXPECT_EQ(follower.heard, (std::vector<int32_t>{1}));
  bar->SetHostWindow(nullptr);
}

TEST_F(ScrollBarTest, ABarDestroyedWhileItsArrowIsHeldIsSkippedByTheStep) {
  bar->OnLButtonDown(0, 105, 215);
  Tick(0.5f);
  Tick(0.2f);  // due: the bar is named for the step, then runs
  EXPECT_EQ(bar->Model().Position(), 2);
  RecordingPainter painter;
  bar->Draw(painter, 0.2f);  // due again
  host.Destroy(bar);
  RunScrollBarRepeat(host);  // the bar is gone: nothing to run
  EXPECT_EQ(root->ChildCount(), 0);

  // A handler of the repeated step may free the bar too.
  bar = new CVLScrollBar(&host);
  Place(bar, "bar2", root, {100, 0, 116, 220});
  bar->SetImageInsets(10, 0, 0, 10);
  bar->UpdateLayout();
  bar->Model().SetPageCount(10);
  owner.On("bar2", kEventScroll, [&](CVLWnd& w) { host.Destroy(&w); });
  bar->OnLButtonDown(0, 105, 215);  // the first step frees it
  EXPECT_EQ(root->ChildCount(), 0);
}

TEST_F(ScrollBarTest, DrawsTrackThumbSlicesAndArrows) {
  bar->SetCentreSize(4);
  bar->Model().SetCurPage(9);  // the grown thumb: 46..210, its middle stretched
  RecordingPainter painter;
  bar->Draw(painter, 0.0f);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{
                               "stretch (0,10,16,30) to (100,10,116,210) color FFFFFFFF",
                               "stretch (0,0,16,8) to (100,46,116,54) color FFFFFFFF",
                               "stretch (0,8,16,12) to (100,54,116,202) color FFFFFFFF",
                               "stretch (0,12,16,20) to (100,202,116,210) color FFFFFFFF",
                               "stretch (0,0,16,10) to (100,0,116,10) color FFFFFFFF",
                               "stretch (0,30,16,40) to (100,210,116,220) color FFFFFFFF",
                           }));
  // Left and right insets narrow the track and the arrows, not the thumb.
  bar->SetImageInsets(10, 2, 3, 10);
  painter.calls.clear();
  bar->Draw(painter, 0.0f);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{
                               "stretch (2,10,13,30) to (102,10,113,210) color FFFFFFFF",
                               "stretch (0,0,16,8) to (100,46,116,54) color FFFFFFFF",
                               "stretch (0,8,16,12) to (100,54,116,202) color FFFFFFFF",
                               "stretch (0,12,16,20) to (100,202,116,210) color FFFFFFFF",
                               "stretch (2,0,13,10) to (102,0,113,10) color FFFFFFFF",
                               "stretch (2,30,13,40) to (102,210,113,220) color FFFFFFFF",
                           }));
}
