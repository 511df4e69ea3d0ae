// CVLSlider: a knob (the foreground layer, at its own size) on a track (the
// background's centre and side edges) across the inner rectangle. Pressing
// and moving sets the position under the mouse; dragging past the window's
// ends pins the position to the range's ends.
#pragma once
#include "engine/ui/widgets/scroll_bar/scroll_bar_model.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLSlider : public CVLWnd {
 public:
  explicit CVLSlider(CVLUiHost* host = CVLUiHost::Default());

  const ValueRange& Range() const { return range_; }
  // Layout values, stored as given.
  ValueRange& MutableRange() { return range_; }
  // Within the range and different: stored with "onchange".
  void SetPos(int32_t position);
  // min < max: the position is rescaled and moves (with "onchange") when
  // the rescaled one is within the new range.
  void SetRange(int32_t min, int32_t max);
  int32_t Orientation() const { return orientation_; }
  void SetOrientation(int32_t orientation) { orientation_ = orientation; }
  bool KnobHover() const { return knobHover_; }

  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;

 private:
  int32_t KnobWidth() const;
  int32_t KnobX() const;
  bool OnKnob(int32_t x) const;

  ValueRange range_;
  int32_t orientation_ = 0;
  bool knobHover_ = false;
};

}  // namespace VL3D::UI
