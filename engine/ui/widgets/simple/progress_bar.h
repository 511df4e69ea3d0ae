// CVLProgressBar: a nine-part background and a foreground that fills from
// the left as the position goes from the minimum to the maximum: revealed
// at its own scale (caps and stretched body cut at the fraction), or with
// "draw whole" squeezed whole into the filled part.
#pragma once
#include "engine/ui/widgets/scroll_bar/scroll_bar_model.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLProgressBar : public CVLWnd {
 public:
  explicit CVLProgressBar(CVLUiHost* host = CVLUiHost::Default());

  const ValueRange& Range() const { return range_; }
  // Layout values, stored as given.
  ValueRange& MutableRange() { return range_; }
  // Clamped to the range; a change raises "onselchange".
  void SetPos(int32_t position);
  // min < max: the position is rescaled, without an event.
  void SetRange(int32_t min, int32_t max) { ProgressSetRange(range_, min, max); }
  bool DrawWholeForeground() const { return drawWhole_; }
  void SetDrawWholeForeground(bool on) { drawWhole_ = on; }

  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  void DrawText(IUiPainter& painter, float dt) override;

 private:
  void DrawRevealed(IUiPainter& painter, struct CVLImageLayer& layer, double fraction);

  ValueRange range_;
  bool drawWhole_ = false;
};

}  // namespace VL3D::UI
