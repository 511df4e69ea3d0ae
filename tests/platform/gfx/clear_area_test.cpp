/*
 * Checks that clear rectangles are cut to the viewport. A table of rectangles goes through
 * ClipToViewport, and a recording device, once given a viewport, clears only the back-buffer
 * pixels inside it.
 */
#include "platform/gfx/clear_area.h"

#include <gtest/gtest.h>

#include "platform/gfx/recording_device.h"

using namespace platform::gfx;

TEST(ClearArea, RectanglesAreCutToTheViewport) {
  const Viewport viewport{10, 20, 100, 50, 0.0f, 1.0f};
  struct Case {
    const char* what;
    Rect rect;
    bool left;
    ClearArea expected;
  };
  // The viewport spans x 10 to 110 and y 20 to 70, so a rectangle over every edge comes back as
  // {10, 20, 110, 70}. One that only touches an edge, has no width, or has right below left yields
  // nothing.
  const Case cases[] = {
      {"inside", {15, 25, 30, 40}, true, {15, 25, 30, 40}},
      {"over every edge", {-100, -100, 1000, 1000}, true, {10, 20, 110, 70}},
      {"left of it", {0, 20, 10, 70}, false, {}},
      {"below it", {10, 70, 110, 90}, false, {}},
      {"empty", {50, 50, 50, 60}, false, {}},
      {"turned round", {60, 60, 50, 50}, false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<ClearArea> area = ClipToViewport(c.rect, viewport);
    ASSERT_EQ(area.has_value(), c.left) << c.what;
    // With nothing left there are no edges to compare.
    if (!area) continue;
    EXPECT_EQ(area->left, c.expected.left) << c.what;
    EXPECT_EQ(area->top, c.expected.top) << c.what;
    EXPECT_EQ(area->right, c.expected.right) << c.what;
    EXPECT_EQ(area->bottom, c.expected.bottom) << c.what;
  }
}

TEST(ClearArea, TheRecordingDeviceClearsOnlyInsideItsViewport) {
  RecordingLog log;
  PresentParameters parameters;
  parameters.backBufferWidth = 4;
  parameters.backBufferHeight = 3;
  RecordingDevice device(log, parameters);
  ASSERT_EQ(device.SetViewport(Viewport{1, 1, 2, 2, 0.0f, 1.0f}), S_OK);
  const Rect huge{-1000, -1000, 1000, 1000};
  ASSERT_EQ(device.Clear(1, &huge, kClearTarget, 0x00123456, 1.0f, 0), S_OK);
  Image image;
  ASSERT_EQ(device.ReadBackBuffer(image), S_OK);
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      // The viewport {1, 1, 2, 2} covers columns 1 and 2 and rows 1 and 2, and the buffer has only
      // 3 rows, so y >= 1 alone bounds it below. The clear colour reads back with alpha FF.
      const bool inside = x >= 1 && x < 3 && y >= 1;
      EXPECT_EQ(image.At(x, y), inside ? 0xFF123456u : 0xFF000000u) << x << "," << y;
    }
  }
}
