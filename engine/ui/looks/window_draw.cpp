// Drawing of CVLWnd: the fade step, the background as nine parts, the
// foreground in the inner rectangle, and the window text.
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

void CVLWnd::Draw(IUiPainter& painter, float dt) {
  if (!visible_) return;
  CVLUiHost::DispatchScope scope(host_);
  CVLImageLayer* background = nullptr;
  CVLImageLayer* foreground = nullptr;
  ChosenLayers(background, foreground);
  // The reference is taken before StepFade, so liveness can be checked after the fade step has run
  // window code.
  WindowRef self = host_ != nullptr ? host_->Ref(this) : WindowRef{};
  StepFade(dt);
  // The end of a fade-out raises "onhide", whose handler may have changed
  // the looks or destroyed the window.
  if (host_ != nullptr && !host_->IsLive(self)) return;
  if (!visible_) return;
  ChosenLayers(background, foreground);
  // Nothing is drawn while the combined alpha is near zero, but the fade above has already
  // advanced.
  if (effectiveAlpha_ <= kAlphaEpsilon) return;
  if (background != nullptr && background->Ready()) {
    background->Advance(dt);
    DrawNinePart(painter, *background, rect_, insets_, effectiveAlpha_);
  }
  if (foreground != nullptr && foreground->Ready()) {
    foreground->Advance(dt);
    Rect inner = innerRect_;
    // A pressed window shifts the foreground down and right: offset 2 turns (10,10,50,30) into
    // (12,12,52,32).
    if (visualState_ == kStatePressed && pressedOffset_ != 0) {
      inner = {inner.left + pressedOffset_, inner.top + pressedOffset_, inner.right + pressedOffset_,
               inner.bottom + pressedOffset_};
    }
    DrawLayer(painter, *foreground, inner, &foreground->size, effectiveAlpha_);
  }
}

HRESULT CVLWnd::DrawWindowText(IUiPainter& painter) {
  CVLFontDesc* font = ChosenFont();
  if (text_.Length() == 0 || font == nullptr || effectiveAlpha_ <= kAlphaEpsilon) return S_OK;
  Rect r = innerRect_;
  // Each margin comes off the side the alignment anchors to. Right-aligned text loses it on the
  // right and other text on the left; bottom and top work the same way.
  if (textAlign_ & kAlignRight)
    r.right -= textMarginX_;
  else
    r.left += textMarginX_;
  if (textAlign_ & kAlignBottom)
    r.bottom -= textMarginY_;
  else
    r.top += textMarginY_;
  // The text moves with the pressed offset, just as the foreground does.
  if (visualState_ == kStatePressed) {
    r = {r.left + pressedOffset_, r.top + pressedOffset_, r.right + pressedOffset_,
         r.bottom + pressedOffset_};
  }
  uint32_t color = ScaleAlpha(font->textColor, effectiveAlpha_);
  switch (font->effect) {
    case kEffectNone:
      // Plain text is still drawn through the outlined path, with an outline width of 0.
      return painter.DrawTextOutlined(font->font, text_.Text(), text_.Length(), r, textFormat_, color,
                                      ScaleAlpha(kPlainTextOutline, effectiveAlpha_), 0);
    case kEffectBorder:
      return painter.DrawTextOutlined(font->font, text_.Text(), text_.Length(), r, textFormat_, color,
                                      ScaleAlpha(font->effectColor, effectiveAlpha_), font->borderWidth);
    case kEffectShadow:
      return painter.DrawTextShadowed(font->font, text_.Text(), text_.Length(), r, textFormat_, color,
                                      font->shadowDx, font->shadowDy,
                                      ScaleAlpha(font->effectColor, effectiveAlpha_));
    // An effect value other than the three known ones draws nothing.
    default:
      return E_UNEXPECTED;
  }
}

}  // namespace VL3D::UI
