/*
 * Draws a progress bar: a nine-part background over the window rectangle, then a foreground for
 * the range's fraction. With drawWhole_ the whole foreground is squeezed into the filled width;
 * otherwise DrawRevealed cuts its left cap, stretched body and right cap at the fraction, each in
 * proportion in window and texture pixels. SetPos raises OnSelChange only when ProgressSetPos
 * reports a change.
 */
#include "engine/ui/widgets/simple/progress_bar.h"

#include <algorithm>

#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {

CVLProgressBar::CVLProgressBar(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagProgressBar);
}

void CVLProgressBar::SetPos(int32_t position) {
  // OnSelChange is raised only when ProgressSetPos returns true.
  if (ProgressSetPos(range_, position)) OnSelChange(range_.position);
}

void CVLProgressBar::CopyStyle(const CVLWnd* source) {
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  drawWhole_ = static_cast<const CVLProgressBar*>(source)->drawWhole_;
  CVLWnd::CopyStyle(source);
}

void CVLProgressBar::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{};
  StepFade(dt);
  if (Host() != nullptr && !Host()->IsLive(self)) return;
  if (!IsVisible() || EffectiveAlpha() <= kAlphaEpsilon) return;
  CVLImageLayer* background = nullptr;
  CVLImageLayer* foreground = nullptr;
  ChosenLayers(background, foreground);
  // Top, left, right, bottom, in the order DrawNinePart is given its insets.
  const int32_t insets[4] = {InsetTop(), InsetLeft(), InsetRight(), InsetBottom()};
  if (background != nullptr && background->Ready()) {
    background->Advance(dt);
    DrawNinePart(painter, *background, WindowRect(), insets, EffectiveAlpha());
  }
  const double fraction = range_.Fraction();  // 0 for an empty range
  // A zero fraction draws no foreground at all.
  if (foreground == nullptr || !foreground->Ready() || fraction <= 0.0) return;
  foreground->Advance(dt);
  if (drawWhole_) {
    Rect filled = WindowRect();
    const int32_t imageWidth = foreground->size.right - foreground->size.left;
    // Never narrower than the image: width 200 at fraction 0.1 gives 20, raised to an image width
    // of 32.
    filled.right = filled.left + std::max(static_cast<int32_t>(fraction * Width()), imageWidth);
    DrawNinePart(painter, *foreground, filled, insets, EffectiveAlpha());
  } else {
    DrawRevealed(painter, *foreground, fraction);
  }
}

void CVLProgressBar::DrawRevealed(IUiPainter& painter, CVLImageLayer& layer, double fraction) {
  if (layer.texture == nullptr) return;
  const Rect& w = WindowRect();
  const Rect& s = layer.source;
  const int32_t width = Width();
  const int32_t sourceWidth = s.right - s.left;
  // At least 1, so the division in toSource never divides by zero.
  const int32_t imageWidth = std::max(1, layer.size.right - layer.size.left);
  // Insets are in image pixels; the source rectangle is in texture pixels.
  const auto toSource = [&](int32_t pixels) {
    // The product is taken in 64 bits before dividing: 10 image pixels with source width 64 and
    // image width 32 give 20.
    return static_cast<int32_t>(static_cast<int64_t>(pixels) * sourceWidth / imageWidth);
  };
  // The caps are clamped so together they never exceed the window width.
  const int32_t left = std::clamp(InsetLeft(), 0, width);
  const int32_t right = std::clamp(InsetRight(), 0, width - left);
  const int32_t filled = static_cast<int32_t>(fraction * width);
  const uint32_t color = ScaleAlpha(layer.color, EffectiveAlpha());
  const auto piece = [&](int32_t x0, int32_t x1, int32_t s0, int32_t s1) {
    // Empty pieces, in the window or in the source, are not drawn.
    if (x1 <= x0 || s1 <= s0) return;
    painter.DrawImageStretched(*layer.texture, layer.animationTime,
                               {s.left + s0, s.top, s.left + s1, s.bottom},
                               {w.left + x0, w.top, w.left + x1, w.bottom}, color);
  };
  // The left cap up to the filled point.
  const int32_t capEnd = std::min(filled, left);
  piece(0, capEnd, 0, toSource(capEnd));
  // The body to the same fraction of its own width, in the window and in the source.
  const int32_t body = width - left - right;
  const int32_t sourceBody = sourceWidth - toSource(left) - toSource(right);
  piece(left, left + static_cast<int32_t>(fraction * body), toSource(left),
        toSource(left) + static_cast<int32_t>(fraction * sourceBody));
  // The right cap once the filled point passes the body.
  if (filled > width - right) {
    const int32_t into = filled - (width - right);
    piece(width - right, filled, sourceWidth - toSource(right),
          sourceWidth - toSource(right) + toSource(into));
  }
}

void CVLProgressBar::DrawText(IUiPainter& painter, float) {
  // Drawn whenever visible; unlike DrawVisibleText, the alpha is not checked.
  if (IsVisible()) DrawWindowText(painter);
}

}  // namespace VL3D::UI
