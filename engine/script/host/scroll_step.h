// The one-step scroll that a control may leave pending for the frame step.
#pragma once
#include <optional>

namespace VL3D {

// The position after one step toward the start (towardStart) or the end of a
// list of itemCount items, kept within 0 .. itemCount - 1; nothing when the
// position would not change. A step toward the start from position 0 stays
// at 0 rather than going below it.
inline std::optional<int> NextScrollPosition(int position, int step, bool towardStart, int itemCount) {
  if (itemCount <= 0) return std::nullopt;
  long long next =
      towardStart ? static_cast<long long>(position) - step : static_cast<long long>(position) + step;
  if (next < 0) next = 0;
  if (next >= itemCount) next = itemCount - 1;
  if (next == position) return std::nullopt;
  return static_cast<int>(next);
}

}  // namespace VL3D
