/*
 * Buttons and place holders differ from a plain window only in their class tag and in drawing
 * their text through DrawVisibleText, which skips hidden windows and ones faded to kAlphaEpsilon
 * or below.
 */
#include "engine/ui/widgets/simple/button.h"

#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {

void DrawVisibleText(CVLWnd& window, IUiPainter& painter) {
  if (window.IsVisible() && window.EffectiveAlpha() > kAlphaEpsilon) window.DrawWindowText(painter);
}

CVLButton::CVLButton(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagButton);
}

void CVLButton::DrawText(IUiPainter& painter, float) {
  DrawVisibleText(*this, painter);
}

CVLPlaceHolder::CVLPlaceHolder(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagPlaceHolder);
}

void CVLPlaceHolder::DrawText(IUiPainter& painter, float) {
  DrawVisibleText(*this, painter);
}

}  // namespace VL3D::UI
