/*
 * Keeps a scroll bar's position within 0 to page count - 1 and maps it to and from a vertical
 * extent; it also holds the value arithmetic for sliders and progress bars. Each position change
 * goes through Store, which calls the listener only when the value differs. Press starts a press
 * by resetting the repeat timer and choosing the arrow direction, and Drag and Release continue
 * and end it. Advance counts frame time until a repeat is due, and RunPendingRepeat performs it
 * later. The ValueRange helpers widen to 64 bits and clamp, so any stored bounds give a defined
 * result.
 */
#include "engine/ui/widgets/scroll_bar/scroll_bar_model.h"

#include <algorithm>
#include <cmath>

namespace VL3D::UI {

void CVLScrollBarModel::Store(int32_t position) {
  // An equal position is not reported, so setting the current page again raises nothing.
  if (position == position_) return;
  position_ = position;
  if (scrolled_) scrolled_(position_);
}

void CVLScrollBarModel::SetPageCount(int32_t count) {
  if (count < 1) return;
  pageCount_ = count;
  if (position_ >= pageCount_) Store(pageCount_ - 1);
}

void CVLScrollBarModel::SetCurPage(int32_t page) {
  // Example: with 10 pages, SetCurPage(-3) stores 0 and SetCurPage(99) stores 9.
  Store(std::clamp(page, 0, pageCount_ - 1));
}

void CVLScrollBarModel::ScrollBy(int32_t delta) {
  // The sum is taken in 64 bits, so a large delta cannot overflow before the clamp.
  const int64_t next = static_cast<int64_t>(position_) + delta;
  Store(static_cast<int32_t>(std::clamp<int64_t>(next, 0, pageCount_ - 1)));
}

void CVLScrollBarModel::Scroll(bool whole, bool down) {
  if (whole) {
    SetCurPage(down ? pageCount_ - 1 : 0);
  } else {
    ScrollBy(down ? step_ : -step_);
  }
}

void CVLScrollBarModel::ThumbSpan(const ScrollBarExtent& e, int32_t& top, int32_t& bottom) const {
  const int32_t trackTop = e.top + e.topInset;
  // With fewer than two positions the thumb sits one pixel below the track top, at its own height.
  if (pageCount_ < 2) {
    top = trackTop + 1;
    bottom = top + e.thumbHeight;
    return;
  }
  const int64_t travel = static_cast<int64_t>(e.bottom) - e.bottomInset - e.thumbHeight - trackTop;
  const int64_t last = pageCount_ - 1;
  // When pixelsPerPosition_ for each step fits the travel, the thumb moves that many pixels per
  // position and its bottom stretches so the last position reaches the track bottom; otherwise its
  // top is spread over the room. Example: window 0..200, insets 16 and 16, thumb 20, 10 positions:
  // travel 148, and 4*9 = 36 fits, so position 3 gives top 28 and bottom 28 + 20 + 148 - 36 = 160.
  if (static_cast<int64_t>(pixelsPerPosition_) * last > travel) {
    const int64_t room =
        static_cast<int64_t>(e.bottom - e.top) - e.topInset - e.thumbHeight - e.bottomInset - 1;
    top = static_cast<int32_t>(trackTop + 1 + room * position_ / last);
    bottom = top + e.thumbHeight;
  } else {
    top = trackTop + position_ * pixelsPerPosition_;
    bottom = static_cast<int32_t>(top + e.thumbHeight + travel - pixelsPerPosition_ * last);
  }
}

ScrollBarZone CVLScrollBarModel::ZoneAt(int32_t y, const ScrollBarExtent& e) const {
  // The arrows are the rows above the track top and below the track bottom; a y exactly on the
  // thumb's top or bottom counts as track.
  if (y < e.top + e.topInset) return ScrollBarZone::UpArrow;
  if (y > e.bottom - e.bottomInset) return ScrollBarZone::DownArrow;
  int32_t top = 0, bottom = 0;
  ThumbSpan(e, top, bottom);
  if (y > top && y < bottom) return ScrollBarZone::Thumb;
  return ScrollBarZone::Track;
}

ScrollBarZone CVLScrollBarModel::Press(int32_t y, const ScrollBarExtent& e) {
  const ScrollBarZone zone = ZoneAt(y, e);
  // Each press restarts the timer at kRepeatStart and drops a pending repeat, so a held arrow
  // first repeats 0.5 + 0.2 = 0.7 seconds after the press.
  repeatTimer_ = kRepeatStart;
  repeatPending_ = false;
  switch (zone) {
    case ScrollBarZone::UpArrow:
      SetCurPage(position_ - step_);
      repeatDirection_ = 1;
      break;
    case ScrollBarZone::DownArrow:
      SetCurPage(position_ + step_);
      repeatDirection_ = 2;
      break;
    case ScrollBarZone::Thumb:
      // grabY_ and grabPosition_ anchor the drag: each move is measured from this press, not from
      // the last move.
      grabbing_ = true;
      grabY_ = y;
      grabPosition_ = position_;
      repeatDirection_ = 0;
      break;
    case ScrollBarZone::Track:
      break;  // a click on the track does not jump
  }
  return zone;
}

void CVLScrollBarModel::Drag(int32_t y, const ScrollBarExtent& e) {
  if (!grabbing_ || pageCount_ < 2) return;
  // usable is the room the proportional thumb layout uses, shared out per position, and moves are
  // truncated toward zero. Example: 140 pixels over 8 steps is 17.5 each, so 40 pixels below the
  // grab point adds trunc(40/17.5) = 2 positions.
  const double usable =
      static_cast<double>(e.bottom) - e.bottomInset - e.topInset - e.top - e.thumbHeight - 1;
  const double per = usable / (pageCount_ - 1);
  // A near-zero share would make the division blow up, so the move is ignored.
  if (std::fabs(per) <= 0.0001) return;
  const double moved = std::trunc((y - grabY_) / per);
  SetCurPage(static_cast<int32_t>(std::clamp<double>(grabPosition_ + moved, INT32_MIN, INT32_MAX)));
}

void CVLScrollBarModel::Release() {
  grabbing_ = false;
  repeatDirection_ = 0;
  repeatTimer_ = kRepeatStart;
  repeatPending_ = false;
}

bool CVLScrollBarModel::Advance(double seconds) {
  // Release and a thumb press set the direction to 0, which stops the timer.
  if (repeatDirection_ == 0) return false;
  repeatTimer_ += seconds;
  // A small allowance keeps frame times that sum to 0.2 from missing it.
  if (repeatTimer_ + 1e-9 < kRepeatEvery) return false;
  // The timer restarts at 0, not at kRepeatStart, so later repeats come every 0.2 seconds.
  repeatTimer_ = 0;
  repeatPending_ = true;
  return true;
}

void CVLScrollBarModel::RunPendingRepeat() {
  // A due repeat runs once; a Release in between drops it.
  if (!repeatPending_) return;
  repeatPending_ = false;
  if (repeatDirection_ == 1) ScrollBy(-step_);
  if (repeatDirection_ == 2) ScrollBy(step_);
}

int32_t ValueRange::Rescaled(int32_t min, int32_t max) const {
  const int64_t oldSpan = static_cast<int64_t>(maximum) - minimum;
  // Example: position 50 with bounds 0..100, rescaled to 0..200, gives 100.
  if (oldSpan == 0) return position;
  const int64_t scaled = static_cast<int64_t>(position) * (static_cast<int64_t>(max) - min) / oldSpan;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

double ValueRange::Fraction() const {
  const int64_t span = static_cast<int64_t>(maximum) - minimum;
  if (span <= 0) return 0;
  // Example: range 10..30 at 15 gives 5 / 20 = 0.25.
  return std::clamp(static_cast<double>(static_cast<int64_t>(position) - minimum) / span, 0.0, 1.0);
}

int32_t ValueRange::KnobX(int32_t innerLeft, int32_t innerWidth, int32_t knobWidth) const {
  const int64_t span = static_cast<int64_t>(maximum) - minimum;
  // The knob is centred on the position's point along the inner width. Example: range 0..100 at
  // 50, inner left 10, width 200 and knob 20 give 100 - 10 + 10 = 100.
  const int64_t along = span == 0 ? 0 : (static_cast<int64_t>(position) - minimum) * innerWidth / span;
  return static_cast<int32_t>(std::clamp<int64_t>(along - knobWidth / 2 + innerLeft, INT32_MIN, INT32_MAX));
}

int32_t ValueRange::PositionAt(int32_t x, int32_t innerLeft, int32_t innerWidth) const {
  if (innerWidth <= 0) return minimum;
  const int64_t span = static_cast<int64_t>(maximum) - minimum;
  // An x outside the inner area gives a position outside the range; the result is clamped only to
  // the int32 range.
  const int64_t at = minimum + span * (static_cast<int64_t>(x) - innerLeft) / innerWidth;
  return static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
}

bool SliderSetPos(ValueRange& range, int32_t position) {
  // A position outside the range, or equal to the current one, is refused and the range is left as
  // it was.
  if (position < range.minimum || position > range.maximum || position == range.position) return false;
  range.position = position;
  return true;
}

bool SliderSetRange(ValueRange& range, int32_t min, int32_t max) {
  if (min >= max) return false;
  // Example: 0..100 at 50, set to 100..200, rescales to 50, which lies below 100. The bounds
  // change, the position stays 50, and false is returned.
  const int32_t scaled = range.Rescaled(min, max);
  range.minimum = min;
  range.maximum = max;
  return SliderSetPos(range, scaled);
}

bool ProgressSetPos(ValueRange& range, int32_t position) {
  // A layout may have stored an inverted range; clamp to the lower bound then.
  const int32_t clamped = std::max(range.minimum, std::min(position, range.maximum));
  if (clamped == range.position) return false;
  range.position = clamped;
  return true;
}

void ProgressSetRange(ValueRange& range, int32_t min, int32_t max) {
  if (min >= max) return;
  // The rescaled position is stored without a clamp to the new bounds, and no change is reported.
  range.position = range.Rescaled(min, max);
  range.minimum = min;
  range.maximum = max;
}

}  // namespace VL3D::UI
