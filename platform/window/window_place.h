// Where a window of the program opens on the screen, by the slot its copy
// holds (window_slot.h): the first in the middle, the next ones beside it,
// so that two people tried side by side on one screen each see their own
// window whole where the screen has room, and the first one's title bar
// where it has not.
#pragma once
#include <cstdint>

namespace platform::window {

struct ScreenArea {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct WindowPlace {
  int32_t x = 0, y = 0;
};

// The first window is in the middle of the screen. Every later slot goes to
// the right of the first, then the left, then further out, kept on the
// screen: one that still overlaps the first there also goes down by the
// slot's offset, so the title bar of the first shows above it.
WindowPlace PlaceForSlot(int slot, const ScreenArea& screen, int32_t width, int32_t height);

}  // namespace platform::window
