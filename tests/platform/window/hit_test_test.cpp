/*
 * Checks HitTest on a 100 x 80 window at border pixels, caption rectangles and a size grip, then
 * ToSdlHitTest and the values HitTestLayout hands on. Each Check case names one pixel and the area
 * expected there, so the tables pin down the border widths exactly. The cases also fix precedence:
 * when the window is resizable, the resize borders win over a caption covering the same pixel.
 */
#include "platform/window/hit_test.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace platform::window;

namespace {

constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 80;

struct Case {
  int32_t x, y;
  HitArea area;
};

// The message names the pixel, since every case in a table shares this one EXPECT line.
void Check(const HitTestValues& values, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(HitTest(values, c.x, c.y, kWidth, kHeight), c.area) << "at " << c.x << "," << c.y;
  }
}

TEST(HitTest, ResizeBordersAtEveryBoundaryPixel) {
  // Default values leave the window resizable.
  const HitTestValues resizable;
  // With w = 100 and h = 80, the left column is x < 2 and the right is x >= 99. The top rows are y
  // < 3 and the bottom y >= 78. Along the top and bottom rows, x < 5 and x >= 96 count as corners.
  // Along the side columns, y < 5 and y >= 76 do.
  Check(resizable, {
                       // left column: x < 2
                       {0, 0, kHitTopLeft},
                       {1, 4, kHitTopLeft},
                       {1, 5, kHitLeft},
                       {0, 75, kHitLeft},
                       {0, 76, kHitBottomLeft},
                       {1, 79, kHitBottomLeft},
                       // right column: x >= w - 1, with its own bottom rule (y >= h - 4)
                       {99, 0, kHitTopRight},
                       {99, 4, kHitTopRight},
                       {99, 5, kHitRight},
                       {99, 75, kHitRight},
                       {99, 76, kHitBottomRight},
                       {99, 79, kHitBottomRight},
                       // top rows: y < 3
                       {2, 0, kHitTopLeft},
                       {4, 2, kHitTopLeft},
                       {5, 2, kHitTop},
                       {95, 2, kHitTop},
                       {96, 2, kHitTopRight},
                       {98, 0, kHitTopRight},
                       // bottom rows: y >= h - 2
                       {4, 78, kHitBottomLeft},
                       {5, 78, kHitBottom},
                       {95, 79, kHitBottom},
                       {96, 78, kHitBottomRight},
                       {98, 79, kHitBottomRight},
                       // just inside
                       {2, 3, kHitClient},
                       {98, 77, kHitClient},
                       {50, 40, kHitClient},
                   });
  // Without resizing, every border pixel is client.
  HitTestValues fixed;
  fixed.resizable = false;
  Check(fixed, {{0, 0, kHitClient}, {99, 79, kHitClient}, {50, 78, kHitClient}});
}

TEST(HitTest, CaptionRectangleWithPositiveAndNegativeExtents) {
  HitTestValues v;
  v.resizable = false;
  v.captionLeft = 10;
  v.captionTop = 0;
  v.captionWidth = 50;
  v.captionHeight = 20;
  // The caption covers x in [10, 60) and y in [0, 20): left plus width and top plus height are
  // both exclusive.
  Check(v, {{10, 0, kHitCaption},
            {9, 0, kHitClient},
            {59, 19, kHitCaption},
            {60, 19, kHitClient},
            {59, 20, kHitClient}});

  // A negative width reaches to that many pixels before the right edge, a
  // negative height likewise before the bottom.
  v.captionWidth = -30;
  // Width -30 ends the caption at 100 - 30 = 70 and height -60 at 80 - 60 = 20, so x = 69 is
  // caption and x = 70 is not.
  v.captionHeight = -60;
  Check(v, {{69, 19, kHitCaption}, {70, 5, kHitClient}, {20, 20, kHitClient}, {10, 19, kHitCaption}});

  // The resize borders come first when the window is resizable.
  v.resizable = true;
  // (10, 0) lies in the top border rows, so it is a resize edge; (10, 3) is the first caption row
  // below them.
  Check(v, {{10, 0, kHitTop}, {10, 3, kHitCaption}});

  // A zero width gives no caption at all.
  v.captionWidth = 0;
  Check(v, {{10, 3, kHitClient}});
}

TEST(HitTest, SizeGripOnlyWhenResizable) {
  HitTestValues v;
  v.gripWidth = 16;
  v.gripHeight = 16;
  // A 16 x 16 grip covers x >= 100 - 16 = 84 and y >= 80 - 16 = 64, so one pixel left or up is
  // client.
  Check(v, {{84, 64, kHitBottomRight}, {83, 64, kHitClient}, {84, 63, kHitClient}});
  v.resizable = false;
  Check(v, {{90, 70, kHitClient}});
}

// Script sets the layout: extreme values give an answer, never an overflow.
TEST(HitTest, ExtremeLayoutValuesFromScript) {
  HitTestValues v;
  v.gripWidth = INT32_MIN;
  v.gripHeight = INT32_MIN;
  v.captionLeft = INT32_MIN;
  v.captionTop = INT32_MIN;
  v.captionWidth = INT32_MIN;
  v.captionHeight = INT32_MIN;
  // With every value at INT32_MIN, neither the caption nor the grip covers these pixels.
  Check(v, {{50, 40, kHitClient}, {95, 75, kHitClient}});
  v.gripWidth = INT32_MAX;
  v.gripHeight = INT32_MAX;
  v.captionLeft = INT32_MAX;
  v.captionWidth = INT32_MAX;
  // A grip of INT32_MAX covers the whole window, so even the centre answers bottom-right.
  Check(v, {{50, 40, kHitBottomRight}, {95, 75, kHitBottomRight}});
}

TEST(HitTest, AreasMapToSdlAnswers) {
  EXPECT_EQ(ToSdlHitTest(kHitCaption), SDL_HITTEST_DRAGGABLE);
  EXPECT_EQ(ToSdlHitTest(kHitBottomRight), SDL_HITTEST_RESIZE_BOTTOMRIGHT);
  EXPECT_EQ(ToSdlHitTest(kHitTopLeft), SDL_HITTEST_RESIZE_TOPLEFT);
  EXPECT_EQ(ToSdlHitTest(kHitClient), SDL_HITTEST_NORMAL);

  HitTestLayout layout;
  // Values() returns what the setters stored, a negative width included, for HitTest to read.
  layout.SetCaptionRect(1, 2, -3, 4);
  layout.SetGripSize(5, 6);
  layout.SetResizable(false);
  const HitTestValues v = layout.Values();
  EXPECT_FALSE(v.resizable);
  EXPECT_EQ(v.captionWidth, -3);
  EXPECT_EQ(v.gripHeight, 6);
}

}  // namespace
