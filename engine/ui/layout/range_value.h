// The range of a slider or progress bar as its layout gives it: "min",
// "max" and "pos" in any order and any values. A range whose maximum is not
// above its minimum is empty: it has no fraction to fill and its position
// is its minimum, so nothing ever divides by max - min.
#pragma once
#include <algorithm>
#include <cstdint>

namespace VL3D::UI {

struct RangeValue {
  int32_t min = 0;
  int32_t max = 100;
  int32_t pos = 0;

  bool Empty() const { return max <= min; }
  // The position within the range.
  int32_t ClampedPos() const { return Empty() ? min : std::clamp(pos, min, max); }
  // 0 to 1 along the range; 0 for an empty range.
  double Fraction() const {
    if (Empty()) return 0.0;
    return (static_cast<double>(ClampedPos()) - min) / (static_cast<double>(max) - min);
  }
};

}  // namespace VL3D::UI
