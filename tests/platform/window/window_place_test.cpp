#include "platform/window/window_place.h"

#include <gtest/gtest.h>

namespace {

using platform::window::PlaceForSlot;
using platform::window::ScreenArea;

// The main window (1180 x 740) and the login windows (400 x 300, and the
// demo's 320 x 450) on a 1280 x 800 screen, wide ones and a screen that
// starts off the origin.
TEST(WindowPlaceTest, TheFirstWindowIsCentredAndTheSecondOpensBesideItWhereTheScreenHasRoom) {
  const ScreenArea small{0, 0, 1280, 800}, wide{0, 0, 2560, 1440}, wider{0, 0, 3840, 1080},
      full{0, 0, 1920, 1080}, shifted{1920, 40, 1920, 1040};
  const struct Case {
    const char* what;
    int slot;
    ScreenArea screen;
    int32_t width, height, x, y;
  } cases[] = {
      // No room beside the first: the second at the right edge and down, so
      // the first's title bar and left side show.
      {"small, first", 0, small, 1180, 740, 50, 30},
      {"small, second", 1, small, 1180, 740, 100, 60},
      {"small, third", 2, small, 1180, 740, 0, 60},
      // Twice as wide is not yet room beside a centred first.
      {"wide, first", 0, wide, 1180, 740, 690, 350},
      {"wide, second", 1, wide, 1180, 740, 1380, 390},
      {"wide, third", 2, wide, 1180, 740, 0, 430},
      // Room on both sides: level with the first, one on each side.
      {"wider, first", 0, wider, 1180, 740, 1330, 170},
      {"wider, second", 1, wider, 1180, 740, 2510, 170},
      {"wider, third", 2, wider, 1180, 740, 150, 170},
      {"demo login, first", 0, full, 320, 450, 800, 315},
      {"demo login, second", 1, full, 320, 450, 1120, 315},
      {"small login, first", 0, small, 400, 300, 440, 250},
      {"small login, second", 1, small, 400, 300, 840, 250},
      {"small login, third", 2, small, 400, 300, 40, 250},
      // Two widths out does not fit: at the edge, clear of the first.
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
