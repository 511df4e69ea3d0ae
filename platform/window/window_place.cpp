#include "platform/window/window_place.h"

#include <algorithm>
#include <cstdlib>

#include "platform/window/window_slot.h"

namespace platform::window {

namespace {

// The start of a window of the size along one side of the screen, kept on
// it (at its start when the window is the larger).
int32_t KeptOn(int64_t wanted, int32_t start, int32_t room, int32_t size) {
  const int64_t last = int64_t{start} + std::max(0, room - size);
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, start, last));
}

}  // namespace

WindowPlace PlaceForSlot(int slot, const ScreenArea& screen, int32_t width, int32_t height) {
  const int64_t firstX = int64_t{screen.x} + (int64_t{screen.width} - width) / 2;
  const int64_t middleY = int64_t{screen.y} + (int64_t{screen.height} - height) / 2;
  WindowPlace place{KeptOn(firstX, screen.x, screen.width, width),
                    KeptOn(middleY, screen.y, screen.height, height)};
  if (slot <= 0) return place;
  // Slots 1, 2, 3, 4 ... go one width to the right, one to the left, two to
  // the right ...
  const int64_t steps = (slot + 1) / 2;
  const int64_t wantedX = firstX + (slot % 2 == 1 ? steps : -steps) * int64_t{width};
  place.x = KeptOn(wantedX, screen.x, screen.width, width);
  if (std::llabs(int64_t{place.x} - firstX) < width)
    place.y = KeptOn(middleY + int64_t{slot} * WindowSlot::kOffsetPixels, screen.y, screen.height, height);
  return place;
}

}  // namespace platform::window
