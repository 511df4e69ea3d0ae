// The vertical scroll bar's core, apart from any window: positions
// 0 .. page count - 1, the step of an arrow, the zones and the thumb over a
// vertical extent, a press, a thumb drag and the held-arrow repeat on the
// frame clock. Every change of position is reported to the listener (the
// window raises "onscroll" and tells its host there).
#pragma once
#include <cstdint>
#include <functional>

namespace VL3D::UI {

// The bar's vertical extent: window top and bottom, the arrows' heights (the
// top and bottom insets) and the thumb's height.
struct ScrollBarExtent {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t topInset = 0;
  int32_t bottomInset = 0;
  int32_t thumbHeight = 0;
};

enum class ScrollBarZone : int32_t { Track = 0, UpArrow = 1, DownArrow = 2, Thumb = 3 };

class CVLScrollBarModel {
 public:
  // The first repeat of a held arrow comes this long after the press (the
  // timer starts below 0), the next ones every kRepeatEvery.
  static constexpr double kRepeatStart = -0.5;
  static constexpr double kRepeatEvery = 0.2;

  void SetScrollListener(std::function<void(int32_t)> listener) { scrolled_ = std::move(listener); }

  int32_t PageCount() const { return pageCount_; }
  int32_t Position() const { return position_; }
  int32_t Step() const { return step_; }
  void SetStep(int32_t step) { step_ = step; }
  void SetPixelsPerPosition(int32_t pixels) { pixelsPerPosition_ = pixels; }

  // Counts below 1 are ignored; the position is pulled back within the count.
  void SetPageCount(int32_t count);
  void SetCurPage(int32_t page);
  void ScrollBy(int32_t delta);
  void Scroll(bool whole, bool down);

  // The thumb's top and bottom.
  void ThumbSpan(const ScrollBarExtent& extent, int32_t& top, int32_t& bottom) const;
  ScrollBarZone ZoneAt(int32_t y, const ScrollBarExtent& extent) const;

  // A press at y: an arrow steps at once and starts repeating, the thumb is
  // grabbed, the track does nothing. Returns the zone.
  ScrollBarZone Press(int32_t y, const ScrollBarExtent& extent);
  // A move while pressed: a grabbed thumb follows y.
  void Drag(int32_t y, const ScrollBarExtent& extent);
  void Release();
  // The frame clock: true when a held arrow's repeat is due; the bar keeps
  // it pending until RunPendingRepeat, so nothing outside holds the bar.
  bool Advance(double seconds);
  bool RepeatPending() const { return repeatPending_; }
  // The owner's script step: moves one step in the held direction.
  void RunPendingRepeat();

 private:
  void Store(int32_t position);

  std::function<void(int32_t)> scrolled_;
  int32_t pageCount_ = 1;
  int32_t step_ = 1;
  int32_t position_ = 0;
  int32_t pixelsPerPosition_ = 4;
  bool grabbing_ = false;
  int32_t grabY_ = 0;
  int32_t grabPosition_ = 0;
  int32_t repeatDirection_ = 0;  // 0 none, 1 up, 2 down
  double repeatTimer_ = kRepeatStart;
  bool repeatPending_ = false;
};

// A slider's or progress bar's range. The layout may store any bounds,
// so every division guards an empty range and an empty width.
struct ValueRange {
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t position = 0;

  // The position scaled by (max - min) / (old max - old min); the old
  // position when the old range was empty.
  int32_t Rescaled(int32_t min, int32_t max) const;
  // The part of the range below the position, 0..1 (0 for an empty range).
  double Fraction() const;
  // The slider's knob x (knob width kw) and the position under x.
  int32_t KnobX(int32_t innerLeft, int32_t innerWidth, int32_t knobWidth) const;
  int32_t PositionAt(int32_t x, int32_t innerLeft, int32_t innerWidth) const;
};

// Slider: SetPos within the range and different; SetRange with min < max
// rescales and moves the position when the rescaled one is within. True
// when the position changed ("onchange").
bool SliderSetPos(ValueRange& range, int32_t position);
bool SliderSetRange(ValueRange& range, int32_t min, int32_t max);
// Progress bar: SetPos clamps; true when the position changed
// ("onselchange"). SetRange with min < max rescales without an event.
bool ProgressSetPos(ValueRange& range, int32_t position);
void ProgressSetRange(ValueRange& range, int32_t min, int32_t max);

}  // namespace VL3D::UI
