/*
 * Connects a window to the single-line edit core. The window's own text buffer is the core's real
 * text. Input events become core calls, with x measured from the text's left edge, and drawing
 * reads the core's display text, selection and caret back. Every user edit reaches OnEdited
 * through the core's change listener, which fires OnChange(0) and copies the text into the owner
 * when there is one. Handlers that call code able to destroy the box hold a WindowLiveCheck and
 * stop once it fails.
 */
#include "engine/ui/widgets/text_box/text_box.h"

#include <algorithm>

#include "engine/gfx/sprite_font.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/live_check.h"

namespace VL3D::UI {

namespace {

// The blink clock restarts after a second; the caret is drawn while it is at or below this, about
// the first half of each cycle.
constexpr float kBlinkShown = 0.5f;

}  // namespace

// clipboard_ is declared before model_, so it exists when the core is given its address; the core
// edits the window's own text buffer.
CVLTextBox::CVLTextBox(CVLUiHost* host) : CVLWnd(host), clipboard_(host), model_(Text()) {
  SetClassTag(kTagTextBox);
  model_.SetClipboard(&clipboard_);
  SetTakesKeyboard(true);
  model_.SetChangeListener([this] { OnEdited(); });
}

void CVLTextBox::OnEdited() {
  WindowLiveCheck live(*this);
  OnChange(0);
  // OnChange can destroy the box, so the owner is read only after the live check; an owner the
  // host no longer counts as live is skipped.
  if (!live.Alive() || owner_ == nullptr) return;
  if (Host() != nullptr && !Host()->IsLive(owner_)) return;
  // The owner's own text, not its SetTextW: that would set this box again.
  owner_->CVLWnd::SetTextW(Text().Text(), false);
  owner_->OnChange(0);
}

HRESULT CVLTextBox::SetTextW(const char16_t* text, bool notify) {
  WindowLiveCheck live(*this);
  // The base call may notify and destroy the box; otherwise the core rebuilds its display from the
  // new text, caret at the end.
  const HRESULT hr = CVLWnd::SetTextW(text, notify);
  if (live.Alive()) model_.SetText(Text().View());
  return hr;
}

HRESULT CVLTextBox::SetTextA(const char* text, bool notify) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::SetTextA(text, notify);
  if (live.Alive()) model_.SetText(Text().View());
  return hr;
}

void CVLTextBox::PrepareResources(IUiResources* resources) {
  CVLWnd::PrepareResources(resources);
  const CVLStateLook* look = Look(kStateNormal);
  const CVLFontDesc* font = look != nullptr ? look->font.get() : nullptr;
  // The normal state's font, or none when the look or its font is missing; resetting the text then
  // rebuilds the display and view with it.
  model_.SetFont(font != nullptr ? font->font : nullptr);
  model_.SetText(Text().View());
}

void CVLTextBox::CopyStyle(const CVLWnd* source) {
  // The class tag check is what makes the static_cast below valid.
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  const auto* box = static_cast<const CVLTextBox*>(source);
  model_.SetReadOnly(box->ReadOnly());
  model_.SetPasswordChar(box->PasswordChar());
  CVLWnd::CopyStyle(source);
}

void CVLTextBox::UpdateLayout() {
  CVLWnd::UpdateLayout();
  FitTextWidth();
}

// A layout gives the box its border and text margin after its size, and
// neither lays it out again: the core is told the width where it is used.
void CVLTextBox::FitTextWidth() {
  // Example: inner right 200 and TextLeft 14 give 186; the width never falls below 1, and an
  // unchanged width skips the core's rescan.
  const int32_t width = std::max(1, InnerRect().right - TextLeft());
  if (width != model_.Width()) model_.SetWidth(width);
}

HRESULT CVLTextBox::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnMouseMove(flags, x, y);
  // Only a drag with the button held moves the caret; the anchor stays where the press put it.
  if (!live.Alive() || VisualStateValue() != kStatePressed) return hr;
  FitTextWidth();
  model_.OnMouseDrag(x - TextLeft());
  return hr;
}

HRESULT CVLTextBox::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  if (!live.Alive() || !AcceptsInput()) return hr;
  FitTextWidth();
  model_.OnMouseDown(x - TextLeft());
  // A box without a parent takes no focus here.
  if (Parent() != nullptr) Parent()->SetFocusChild(this, true);
  return hr;
}

HRESULT CVLTextBox::OnChar(uint32_t flags, char16_t unit, uint32_t word) {
  WindowLiveCheck live(*this);
  // The core handles the character first; if that destroyed the box, the base handler is not
  // called on it.
  if (AcceptsInput()) model_.OnChar(unit);
  if (!live.Alive()) return S_OK;
  return CVLWnd::OnChar(flags, unit, word);
}

HRESULT CVLTextBox::OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) {
  // Not gated by AcceptsInput, so releasing Shift always clears the core's Shift state.
  model_.OnKeyUp(static_cast<int32_t>(key));
  return CVLWnd::OnKeyUp(flags, key, word);
}

HRESULT CVLTextBox::OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) {
  WindowLiveCheck live(*this);
  if (AcceptsInput()) model_.OnKeyDown(static_cast<int32_t>(key));
  if (!live.Alive()) return S_OK;
  return CVLWnd::OnKeyDown(flags, key, word);
}

HRESULT CVLTextBox::OnFocus(uint32_t word) {
  // Restarting the blink shows the caret at once on focus.
  model_.ResetBlink();
  return CVLWnd::OnFocus(word);
}

HRESULT CVLTextBox::OnLostFocus(uint32_t word) {
  // Losing focus drops the selection but keeps the caret.
  model_.OnLostFocus();
  return CVLWnd::OnLostFocus(word);
}

void CVLTextBox::Draw(IUiPainter& painter, float dt) {
  WindowLiveCheck live(*this);
  CVLWnd::Draw(painter, dt);
  if (!live.Alive() || !IsVisible() || EffectiveAlpha() <= kAlphaEpsilon) return;
  FitTextWidth();
  const Rect& inner = InnerRect();
  const int32_t left = TextLeft();
  const CVLFontDesc* font = ChosenFont();
  const CVLTextBuffer& display = model_.Display();
  // first and count are held within the display text so the draw never reads past it.
  const int32_t first = std::clamp(model_.FirstVisible(), 0, display.Length());
  const int32_t count = std::clamp(model_.VisibleCount(), 0, display.Length() - first);
  const uint32_t color = font != nullptr ? ScaleAlpha(font->textColor, EffectiveAlpha()) : 0xFF000000u;
  if (font != nullptr && count > 0) {
    painter.DrawTextOutlined(font->font, display.Text() + first, count,
                             {left, inner.top, inner.right, inner.bottom}, TextFormat(), color,
                             ScaleAlpha(kPlainTextOutline, EffectiveAlpha()), 0);
  }
  if (model_.HasSelection()) {
    // From the caret to the other end of the selection, within the view.
    const int32_t other = model_.Caret() == model_.SelectionEnd() ? model_.Anchor() : model_.SelectionEnd();
    const int32_t otherX = model_.VisibleX(std::clamp(other, first, first + count));
    const int32_t x0 = std::min(otherX, model_.CaretX()), x1 = std::max(otherX, model_.CaretX());
    if (x1 > x0) painter.FillRect({left + x0, inner.top, left + x1, inner.bottom}, kSelectionColor);
  }
  // An owned box shows its caret when the owner says, any other only while focused; read-only
  // boxes draw no caret and do not advance the blink.
  const bool focused = owner_ != nullptr ? caretShown_ : IsFocus();
  if (!focused || model_.ReadOnly()) return;
  model_.AdvanceBlink(dt);
  if (model_.Blink() <= kBlinkShown) {
    const int32_t x = left + model_.CaretX();
    painter.FillRect({x, inner.top, x + kCaretWidth, inner.bottom}, color);
  }
}

}  // namespace VL3D::UI
