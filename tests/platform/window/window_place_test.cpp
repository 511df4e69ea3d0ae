#include "platform/window/window_place.h"

#include <gtest/gtest.h>

namespace {

using platform::window::PlaceForSlot;
using platform::window::ScreenArea;

// The main window (1180 x 740) and the login window (400 x 300) on a
// 1280 x 800 screen, a wide one and a screen that starts off the origin.
TEST(WindowPlaceTest, TheSecondWindowOpensBesideTheFirstWhereTheScreenHasRoom) {
  const ScreenArea small{0, 0, 1280, 800}, wide{0, 0, 2560, 1440}, shifted{1920, 40, 1920, 1040};
  const struct Case {
    const char* what;
    int slot;
    ScreenArea screen;
    int32_t width, height, x, y;
  } cases[] = {
      // No room for two: the first in the middle, the second at the right
      // edge and down, so the first's title bar and left side show.
      {"small, first", 0, small, 1180, 740, 50, 30},
      {"small, second", 1, small, 1180, 740, 100, 60},
      {"small, third", 2, small, 1180, 740, 0, 60},
      // Room for two: side by side, the pair in the middle, level.
      {"wide, first", 0, wide, 1180, 740, 100, 350},
      {"wide, second", 1, wide, 1180, 740, 1280, 350},
      {"wide, third", 2, wide, 1180, 740, 0, 430},
      {"small login, first", 0, small, 400, 300, 240, 250},
      {"small login, second", 1, small, 400, 300, 640, 250},
      {"small login, third", 2, small, 400, 300, 0, 330},
      {"small login, fourth", 3, small, 400, 300, 880, 250},
      {"shifted, second", 1, shifted, 1180, 740, 2660, 230},
      // A window larger than the screen starts at its corner.
      {"too large", 0, small, 1600, 900, 0, 0},
      {"too large, second", 1, small, 1600, 900, 0, 0},
  };
  for (const Case& c : cases) {
    const auto place = PlaceForSlot(c.slot, c.screen, c.width, c.height);
    EXPECT_EQ(place.x, c.x) << c.what;
    EXPECT_EQ(place.y, c.y) << c.what;
  }
}

}  // namespace
