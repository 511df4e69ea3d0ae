// CVLScrollBar: the vertical scroll bar window over CVLScrollBarModel. The
// background's top and bottom borders are the arrows and its centre the
// track; the foreground is the thumb, drawn in three slices. A held arrow
// repeats on the frame clock: when a repeat is due the bar puts a checked
// reference to itself in the host's shared state, and the owner's script
// step runs it through RunScrollBarRepeat, so a bar destroyed in between is
// simply skipped.
#pragma once
#include "engine/ui/widgets/scroll_bar/scroll_bar_model.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLScrollBar : public CVLWnd {
 public:
  explicit CVLScrollBar(CVLUiHost* host = CVLUiHost::Default());

  CVLScrollBarModel& Model() { return model_; }
  const CVLScrollBarModel& Model() const { return model_; }
  ScrollBarZone Zone() const { return zone_; }
  int32_t ThumbHeight() const { return thumbHeight_; }
  int32_t CentreSize() const { return centreSize_; }
  void SetCentreSize(int32_t size) { centreSize_ = size; }
  void GetThumbRect(Rect& rect) const;
  // The held arrow's step, when one is due.
  void RunPendingRepeat() { model_.RunPendingRepeat(); }

  void PrepareResources(IUiResources* resources) override;
  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseEnter(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseLeave(uint32_t flags) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnDblClick(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnScroll(int32_t position) override;

 private:
  ScrollBarExtent Extent() const;
  void DrawParts(IUiPainter& painter, float dt);

  CVLScrollBarModel model_;
  ScrollBarZone zone_ = ScrollBarZone::Track;
  int32_t thumbHeight_ = 0;
  int32_t centreSize_ = 1;
};

// The owner's script step: the repeat of the bar whose held arrow is due,
// when that bar still lives.
void RunScrollBarRepeat(CVLUiHost& host);

}  // namespace VL3D::UI
