// The scroll bar's positions, thumb geometry, held-arrow repeat on a fake
// frame clock and thumb drag; slider and progress ranges.
#include "engine/ui/widgets/scroll_bar/scroll_bar_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace VL3D::UI;

namespace {

struct Bar {
  Bar() {
    model.SetScrollListener([this](int32_t position) { scrolls.push_back(position); });
  }
  CVLScrollBarModel model;
  std::vector<int32_t> scrolls;
};

// A 240-pixel bar with 20-pixel arrows: a 200-pixel track from y 20.
constexpr ScrollBarExtent kExtent{0, 240, 20, 20, 20};

TEST(ScrollBarModel, PositionsStayWithinTheCountAndReportChanges) {
  Bar bar;
  bar.model.Scroll(false, true);
  bar.model.SetCurPage(3);
  EXPECT_EQ(bar.model.Position(), 0);  // a count of 1 keeps every step at 0
  bar.model.SetPageCount(10);
  bar.model.SetCurPage(7);
  bar.model.SetPageCount(5);
  EXPECT_EQ(bar.model.Position(), 4);
  bar.model.SetPageCount(0);  // ignored
  bar.model.ScrollBy(-100);
  bar.model.ScrollBy(INT32_MAX);
  bar.model.SetCurPage(-3);
  bar.model.SetStep(2);
  bar.model.Scroll(false, true);
  bar.model.Scroll(true, true);
  bar.model.Scroll(true, true);  // no change, no report
  EXPECT_EQ(bar.scrolls, (std::vector<int32_t>{7, 4, 0, 4, 0, 2, 4}));
  EXPECT_EQ(bar.model.PageCount(), 5);
}

TEST(ScrollBarModel, ThumbGeometryAndZones) {
  Bar bar;
  int32_t top = 0, bottom = 0;
  bar.model.ThumbSpan(kExtent, top, bottom);
  EXPECT_EQ(top, 21);  // a single page: just below the track start
  EXPECT_EQ(bottom, 41);

  // Room for 4 pixels a position: the thumb moves 4 a step and grows.
  bar.model.SetPageCount(10);
  bar.model.SetCurPage(3);
  bar.model.ThumbSpan(kExtent, top, bottom);
  EXPECT_EQ(top, 20 + 12);
  EXPECT_EQ(bottom - top, 20 + 180 - 36);

  // Too many positions: the thumb keeps its height and spreads over the track.
  bar.model.SetPageCount(100);
  bar.model.SetCurPage(99);
  bar.model.ThumbSpan(kExtent, top, bottom);
  EXPECT_EQ(top, 21 + 179);
  EXPECT_EQ(bottom, top + 20);
  EXPECT_EQ(bar.model.ZoneAt(5, kExtent), ScrollBarZone::UpArrow);
  EXPECT_EQ(bar.model.ZoneAt(235, kExtent), ScrollBarZone::DownArrow);
  EXPECT_EQ(bar.model.ZoneAt(210, kExtent), ScrollBarZone::Thumb);
  EXPECT_EQ(bar.model.ZoneAt(100, kExtent), ScrollBarZone::Track);
  EXPECT_EQ(bar.model.ZoneAt(top, kExtent), ScrollBarZone::Track);  // edges are not the thumb
}

TEST(ScrollBarModel, HeldArrowRepeatsAfterSevenTenthsThenEveryFifth) {
  Bar bar;
  bar.model.SetPageCount(8);
  ASSERT_EQ(bar.model.Press(235, kExtent), ScrollBarZone::DownArrow);
  EXPECT_EQ(bar.model.Position(), 1);  // at once
  std::vector<int> repeatFrames;
  for (int frame = 1; frame <= 30; ++frame) {  // 50 ms frames
    if (bar.model.Advance(0.05)) repeatFrames.push_back(frame);
    bar.model.RunPendingRepeat();
  }
  // 0.7 s, then every 0.2 s; the position stops at the last page.
  EXPECT_EQ(repeatFrames, (std::vector<int>{14, 18, 22, 26, 30}));
  EXPECT_EQ(bar.model.Position(), 6);
  for (int frame = 0; frame < 20; ++frame) {
    bar.model.Advance(0.05);
    bar.model.RunPendingRepeat();
  }
  EXPECT_EQ(bar.model.Position(), 7);
  EXPECT_EQ(bar.scrolls, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));

  // Releasing drops a due repeat and stops the clock.
  bar.model.Release();
  bar.model.Press(5, kExtent);
  EXPECT_EQ(bar.model.Position(), 6);
  for (int frame = 0; frame < 14; ++frame) bar.model.Advance(0.05);
  EXPECT_TRUE(bar.model.RepeatPending());
  bar.model.Release();
  bar.model.RunPendingRepeat();
  EXPECT_FALSE(bar.model.Advance(1.0));
  EXPECT_EQ(bar.model.Position(), 6);
}

TEST(ScrollBarModel, DraggingTheThumbByOneStepMovesOnePosition) {
  // Usable travel 200 - 19 - 1 = 180 pixels over 9 steps: 20 pixels a position.
  constexpr ScrollBarExtent extent{0, 240, 20, 20, 19};
  Bar bar;
  bar.model.SetPageCount(10);
  bar.model.SetPixelsPerPosition(100);  // the spread thumb
  int32_t top = 0, bottom = 0;
  bar.model.ThumbSpan(extent, top, bottom);
  ASSERT_EQ(bar.model.Press(top + 5, extent), ScrollBarZone::Thumb);
  bar.model.Drag(top + 5 + 19, extent);
  EXPECT_EQ(bar.model.Position(), 0);
  bar.model.Drag(top + 5 + 20, extent);
  EXPECT_EQ(bar.model.Position(), 1);
  bar.model.Drag(top + 5 + 1000, extent);
  EXPECT_EQ(bar.model.Position(), 9);
  bar.model.Drag(top + 5 - 1000, extent);
  EXPECT_EQ(bar.model.Position(), 0);
  bar.model.Release();
  bar.model.Drag(top + 5 + 60, extent);  // no longer grabbed
  EXPECT_EQ(bar.model.Position(), 0);
  // A press on the track does not jump.
  EXPECT_EQ(bar.model.Press(200, extent), ScrollBarZone::Track);
  EXPECT_EQ(bar.model.Position(), 0);
}

TEST(ValueRange, SliderPositionsAndEvents) {
  ValueRange slider;
  EXPECT_TRUE(SliderSetPos(slider, 40));
  EXPECT_FALSE(SliderSetPos(slider, 40));
  EXPECT_FALSE(SliderSetPos(slider, 101));
  EXPECT_FALSE(SliderSetPos(slider, -1));
  EXPECT_EQ(slider.KnobX(10, 200, 8), 10 + 80 - 4);
  EXPECT_EQ(slider.PositionAt(10 + 50, 10, 200), 25);
  EXPECT_FALSE(SliderSetRange(slider, 5, 5));
  EXPECT_TRUE(SliderSetRange(slider, 0, 50));
  EXPECT_EQ(slider.position, 20);
  EXPECT_EQ(slider.maximum, 50);
}

TEST(ValueRange, ProgressClampsAndEmptyRangesDoNotDivide) {
  ValueRange progress;
  EXPECT_TRUE(ProgressSetPos(progress, 150));
  EXPECT_EQ(progress.position, 100);
  EXPECT_FALSE(ProgressSetPos(progress, 100));
  EXPECT_TRUE(ProgressSetPos(progress, -5));
  EXPECT_EQ(progress.position, 0);
  progress.position = 30;
  ProgressSetRange(progress, 0, 10);
  EXPECT_EQ(progress.position, 3);
  EXPECT_DOUBLE_EQ(progress.Fraction(), 0.3);

  // Bounds stored by a layout without checks: equal or inverted.
  ValueRange empty{7, 7, 7};
  EXPECT_EQ(empty.Fraction(), 0);
  EXPECT_EQ(empty.KnobX(10, 200, 8), 6);
  EXPECT_EQ(empty.PositionAt(50, 10, 0), 7);  // no inner width
  EXPECT_EQ(empty.Rescaled(0, 100), 7);
  ProgressSetRange(empty, 0, 100);
  EXPECT_EQ(empty.position, 7);
  ValueRange inverted{50, 10, 0};
  ProgressSetPos(inverted, 30);
  EXPECT_EQ(inverted.position, 50);
  EXPECT_EQ(inverted.Fraction(), 0);
}

}  // namespace
