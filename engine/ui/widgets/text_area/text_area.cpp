/*
 * Multi-line editing window whose text, caret, selection and scrolling live in model_, a
 * CVLTextAreaModel built over the window's own text buffer. Key, character and mouse handlers turn
 * input into model moves or edits, then call ShowCaretMove or Edited so the caret stays in view
 * and the scroll bar matches the new row count. The optional scroll bar is created in
 * PrepareResources once a style name is set. It is not a child of any frame: the area places it,
 * forwards presses, moves, hovers and wheel turns to it, and draws it last. Any text change
 * through SetTextW or SetTextA must be followed by model_.Rebuild and UpdateBar.
 */
#include "engine/ui/widgets/text_area/text_area.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/gfx/sprite_font.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/widgets/scroll_bar/bar_child.h"
#include "engine/ui/widgets/scroll_bar/bar_hover.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/live_check.h"

namespace VL3D::UI {

namespace {

// What the base window answers to input it does not take.
constexpr HRESULT kRefused = E_ABORT;
// Key codes compared with OnKeyDown's key argument.
constexpr uint32_t kKeyShift = 0x10, kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25, kKeyUp = 0x26,
                   kKeyRight = 0x27, kKeyDown = 0x28, kKeyDelete = 0x2E;
// The Shift bit of a mouse message's flags.
constexpr uint32_t kMouseShift = 0x4;
// Character units OnChar receives for Ctrl+A, C, V and X and for the Backspace, Tab and Return
// keys.
constexpr char16_t kCtrlA = 1, kCtrlC = 3, kCtrlV = 0x16, kCtrlX = 0x18, kBackspace = 8, kTab = 9,
                   kReturn = 13;
// Typed characters of these codes are not text (the ANSI code page's lead
// bytes arrive through other paths).
constexpr char16_t kIgnoredFirst = 0x91, kIgnoredLast = 0xFF;
// In seconds: blink_ grows by each frame's dt, the caret shows while blink_ is at most 0.5, and
// blink_ restarts at 0 once it passes 1.0.
constexpr float kBlinkPeriod = 1.0f, kBlinkShown = 0.5f;

}  // namespace

// The base class is built first, so Text() already exists when model_ binds to it; the model sees
// changes to it only after Rebuild.
CVLTextArea::CVLTextArea(CVLUiHost* host) : CVLWnd(host), model_(Text()), clipboard_(host) {
  SetClassTag(kTagTextArea);
  SetTakesKeyboard(true);
}

CVLTextArea::~CVLTextArea() {
  if (Host() != nullptr) Host()->BeginDestroying(this);
  // DestroyBar clears bar_ and the flags before destroying the bar, so code that runs during the
  // bar's destruction finds no bar.
  DestroyBar();
}

HRESULT CVLTextArea::SetTextW(const char16_t* text, bool notify) {
  const HRESULT hr = CVLWnd::SetTextW(text, notify);
  // The rebuild puts the caret at the text's end and clears the selection; UpdateBar then recounts
  // pages for the new rows.
  model_.Rebuild();
  UpdateBar();
  return hr;
}

HRESULT CVLTextArea::SetTextA(const char* text, bool notify) {
  const HRESULT hr = CVLWnd::SetTextA(text, notify);
  model_.Rebuild();
  UpdateBar();
  return hr;
}

void CVLTextArea::SetScrollBarStyle(const char* name) {
  // Truncated to fit the buffer. Null becomes empty, and an empty name means no bar is created.
  std::snprintf(scrollBarStyle_, sizeof scrollBarStyle_, "%s", name != nullptr ? name : "");
}

void CVLTextArea::DestroyBar() {
  CVLScrollBar* bar = bar_;
  bar_ = nullptr;
  barShown_ = barHover_ = false;
  DestroyBarChild(Host(), bar);
}

int32_t CVLTextArea::TextWidth() const {
  const int64_t bar = BarShown() ? std::max(0, bar_->SizeWidth()) : 0;
  // 64-bit so large rectangles cannot overflow. Example: inner 0..200, margin 10, shown bar 16
  // wide: 200 - 4 - 10 - 16 = 170.
  const int64_t width =
      int64_t{InnerRect().right} - InnerRect().left - 2 * kTextInset - std::max(0, TextMarginX()) - bar;
  return static_cast<int32_t>(std::clamp<int64_t>(width, 0, INT32_MAX));
}

int32_t CVLTextArea::TextLeft() const {
  return InnerRect().left + kTextInset + std::max(0, TextMarginX());
}

int32_t CVLTextArea::RowsTop() const {
  return InnerRect().top + std::max(0, TextMarginY());
}

int32_t CVLTextArea::RowAtY(int32_t y) const {
  const int32_t first = model_.FirstVisibleRow();
  const int64_t into = int64_t{y} - RowsTop();
  // Above the rows this gives first - 1, which can be -1; callers clamp with std::max(0, ...).
  if (into < 0) return first - 1;
  if (into >= VisibleHeight()) return first + VisibleHeight() / RowHeight() + 1;
  // Example: row height 16, no hidden pixels, first row 3, y 40 pixels below RowsTop: 3 + 40 / 16
  // = 5.
  return first + static_cast<int32_t>((into + model_.HiddenPixels()) / RowHeight());
}

void CVLTextArea::PlaceBar() {
  if (bar_ == nullptr) return;
  const Rect& inner = InnerRect();
  const int32_t width = std::max(0, bar_->SizeWidth());
  bar_->SetAlign(kAlignLeft | kAlignTop);
  // The bar keeps its own width and sits against the inner right edge, running the full inner
  // height (at least 1).
  bar_->SetPosition(inner.right - width, inner.top, false, false);
  bar_->SetSize(width, std::max(1, inner.bottom - inner.top), false, false);
}

void CVLTextArea::UpdateBar() {
  if (bar_ == nullptr) return;
  // The bar is shown only when there is room for rows and the text needs more than one page.
  const bool shown = VisibleHeight() >= 1 && PageCount() > 1;
  if (shown != barShown_) {
    // barShown_ is set before TextWidth is read, so the rows are rewrapped at the width with or
    // without the bar. Rewrapping can change the page count, which is then recounted below.
    barShown_ = shown;
    model_.SetWidth(TextWidth());
    model_.KeepCaretInView(VisibleHeight(), RowHeight());
  }
  CVLScrollBar* bar = bar_;
  // The bar is unhooked while its pages and position are set, so it has no window to report these
  // settings to; it is hooked back afterward.
  bar->SetHostWindow(nullptr);
  bar->Model().SetPageCount(PageCount());
  bar->Model().SetCurPage(model_.FirstVisibleRow());
  bar->SetHostWindow(this);
  bar->SetVisibleFlag(barShown_);
}

bool CVLTextArea::OnBar(int32_t x, int32_t y) const {
  if (!BarShown()) return false;
  const Rect& r = bar_->WindowRect();
  // Half-open test against the bar's window rectangle; it is always false while the bar is hidden.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int32_t CVLTextArea::RowHeight() const {
  return std::max(1, rowHeight_);
}

int32_t CVLTextArea::VisibleHeight() const {
  const int64_t height =
      int64_t{InnerRect().bottom} - InnerRect().top - 2 * kTextInset - std::max(0, TextMarginY());
  return static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX));
}

void CVLTextArea::UpdateLayout() {
  // The base runs first so InnerRect is current before the bar is placed and the rows are
  // rewrapped.
  CVLWnd::UpdateLayout();
  PlaceBar();
  model_.SetWidth(TextWidth());
  UpdateBar();
}

void CVLTextArea::PrepareResources(IUiResources* resources) {
  CVLWnd::PrepareResources(resources);
  const CVLStateLook* look = Look(kStateNormal);
  const CVLFontDesc* font = look != nullptr ? look->font.get() : nullptr;
  model_.SetFont(font != nullptr ? font->font : nullptr);
  // Example: a look font of size 14 gives rows 18 high; no font or size 0 gives 12 + 4 = 16.
  rowHeight_ = (font != nullptr && font->size > 0 ? font->size : kDefaultFontSize) + kRowPadding;
  // The bar is created at most once, and only when a style name is set. If the host has no style
  // window of that name, the bar keeps its defaults.
  if (bar_ == nullptr && scrollBarStyle_[0] != '\0') {
    auto* bar = new CVLScrollBar(Host());
    if (Host() != nullptr) {
      if (CVLWnd* style = Host()->FindStyleWindow(scrollBarStyle_)) bar->CopyStyle(style);
    }
    // Not a child of any frame: placed on screen, reporting to the area.
    bar->SetHostWindow(this);
    bar->SetVisibleFlag(false);
    bar_ = bar;
    PlaceBar();
  }
  if (bar_ != nullptr) bar_->PrepareResources(resources);
  // Rows are measured again with the new font. This also moves the caret to the end and drops the
  // selection.
  model_.Rebuild();
  UpdateBar();
}

// Only another text area's style is taken; other classes are ignored.
void CVLTextArea::CopyStyle(const CVLWnd* source) {
  // The tag check is what makes the static_cast below valid. Copying from itself skips the name,
  // because snprintf would then read and write the same buffer.
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  if (source != this) SetScrollBarStyle(static_cast<const CVLTextArea*>(source)->scrollBarStyle_);
  CVLWnd::CopyStyle(source);
}

void CVLTextArea::Edited(bool notify) {
  // The caret is brought into view even when notify is false, for example when a key press deleted
  // nothing.
  model_.KeepCaretInView(VisibleHeight(), RowHeight());
  UpdateBar();
  if (notify) OnChange(0);
}

void CVLTextArea::Copy() {
  // Copying works in a read-only area.
  if (model_.HasSelection()) clipboard_.Put(model_.SelectedText());
}

void CVLTextArea::Cut() {
  if (!model_.HasSelection()) return;
  clipboard_.Put(model_.SelectedText());
  // The selected text reaches the clipboard even when the area is read-only; only the deletion
  // depends on readOnly_.
  if (!readOnly_ && model_.DeleteSelection()) Edited(true);
}

void CVLTextArea::Paste() {
  std::u16string pasted;
  if (!clipboard_.Take(pasted)) return;
  // Insert fails when the result would pass the buffer's maximum length; the text then stays as it
  // was and nothing is fired.
  if (Succeeded(model_.Insert(pasted))) Edited(true);
}

void CVLTextArea::DelSelect() {
  if (model_.DeleteSelection()) Edited(false);
}

void CVLTextArea::InsertTextToCursor(std::u16string_view units) {
  if (Succeeded(model_.Insert(units))) Edited(false);
}

int32_t CVLTextArea::PageCount() const {
  return model_.PageCount(VisibleHeight(), RowHeight());
}

void CVLTextArea::SetCurPage(int32_t page) {
  // With a bar the move goes through it, which reports it as "onscroll".
  if (bar_ != nullptr) {
    bar_->Model().SetCurPage(page);
    // The area's own OnScroll moves the model only while a bar exists, so this path leaves the
    // scrolling to that report.
    return;
  }
  const int32_t before = model_.FirstVisibleRow();
  const int32_t last = std::max(0, PageCount() - 1);
  // Without a bar, the page is clamped to 0..PageCount()-1 here. "onscroll" fires only when the
  // first visible row actually moved.
  model_.ScrollTo(std::clamp(page, 0, last), VisibleHeight(), RowHeight());
  if (model_.FirstVisibleRow() != before) OnScroll(model_.FirstVisibleRow());
}

void CVLTextArea::ScrollLines(int32_t lines) {
  SetCurPage(static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(model_.FirstVisibleRow()) + lines, INT32_MIN, INT32_MAX)));
}

void CVLTextArea::Scroll(bool whole, bool down) {
  if (whole) {
    SetCurPage(down ? PageCount() - 1 : 0);
  } else {
    ScrollLines(down ? 1 : -1);
  }
}

void CVLTextArea::ShowCaretMove() {
  // With the timer at 0 the caret is drawn at once after any move, not only in the next shown half
  // second.
  blink_ = 0.0f;
  model_.KeepCaretInView(VisibleHeight(), RowHeight());
  UpdateBar();
}

// The keyboard's own Shift state decides whether a move selects: the flags
// of a key message are its repeat count and scan code, not the modifiers.
HRESULT CVLTextArea::OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) {
  // When the window takes no input, the refusal returns before the base handler runs.
  if (!AcceptsInput()) return kRefused;
  // The edits below can fire OnChange, whose handler may destroy this window; the live check then
  // stops the call before the base is used.
  WindowLiveCheck live(*this);
  switch (key) {
    case kKeyShift:
      // Pressing Shift fixes the anchor at the caret unless a selection already holds one.
      model_.StartShift();
      shift_ = true;
      break;
    case kKeyLeft:
      model_.MoveLeft(shift_);
      ShowCaretMove();
      break;
    case kKeyRight:
      model_.MoveRight(shift_);
      ShowCaretMove();
      break;
    case kKeyUp:
      model_.MoveUp(shift_);
      ShowCaretMove();
      break;
    case kKeyDown:
      model_.MoveDown(shift_);
      ShowCaretMove();
      break;
    case kKeyHome:
      // Home and End do nothing in a read-only area, while the arrow keys still move and select.
      if (readOnly_) break;
      model_.MoveHome(shift_);
      ShowCaretMove();
      break;
    case kKeyEnd:
      if (readOnly_) break;
      model_.MoveEnd(shift_);
      ShowCaretMove();
      break;
    case kKeyDelete: {
      if (readOnly_) break;
      const int32_t before = Text().Length();
      model_.Delete();
      // Notifies only when a character or break was actually removed.
      Edited(Text().Length() != before);
      break;
    }
    default:
      break;
  }
  if (!live.Alive()) return S_OK;
  return CVLWnd::OnKeyDown(flags, key, word);
}

HRESULT CVLTextArea::OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) {
  // Only the keyboard's Shift release clears the held state; a Shift bit in mouse flags never sets
  // it.
  if (key == kKeyShift) shift_ = false;
  return CVLWnd::OnKeyUp(flags, key, word);
}

HRESULT CVLTextArea::OnLostFocus(uint32_t word) {
  // Shift's release goes to whoever has the keys then.
  shift_ = false;
  // A drag that loses focus stops selecting, so later mouse moves no longer extend the selection.
  mouseSelecting_ = false;
  return CVLWnd::OnLostFocus(word);
}

HRESULT CVLTextArea::OnChar(uint32_t flags, char16_t unit, uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  WindowLiveCheck live(*this);
  switch (unit) {
    case kCtrlA:
      model_.SelectAll();
      ShowCaretMove();
      break;
    case kCtrlC:
      Copy();
      break;
    case kCtrlX:
      Cut();
      break;
    case kCtrlV:
      // Paste from the keyboard needs an editable area; the script's Paste does not check this.
      if (!readOnly_) Paste();
      break;
    case kBackspace: {
      if (readOnly_) break;
      const int32_t before = Text().Length();
      model_.Backspace();
      Edited(Text().Length() != before);
      break;
    }
    case kTab:
    case kReturn:
      if (readOnly_) break;
      // Tab is stored as one space and Return as one LF, each a single unit.
      if (Succeeded(model_.Insert(std::u16string_view(unit == kTab ? u" " : u"\n", 1)))) Edited(true);
      break;
    default:
      // This skips control units below 0x20 and the ignored range. Ctrl+A, C, V, X, Backspace, Tab
      // and Return are all below 0x20 but are handled by the cases above first.
      if (unit < 0x20 || (unit >= kIgnoredFirst && unit <= kIgnoredLast) || readOnly_) break;
      if (Succeeded(model_.Insert(std::u16string_view(&unit, 1)))) Edited(true);
      break;
  }
  if (!live.Alive()) return S_OK;
  return CVLWnd::OnChar(flags, unit, word);
}

HRESULT CVLTextArea::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  // A press on the shown bar goes only to the bar: the base handler does not run and the area does
  // not take focus.
  if (OnBar(x, y)) {
    bar_->SetVisualState(kStatePressed);
    return bar_->OnLButtonDown(flags, x, y);
  }
  WindowLiveCheck live(*this);
  const Rect& inner = InnerRect();
  if (x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom) {
    // Either the keyboard's Shift held down or the Shift bit in the mouse flags makes a click
    // extend the selection from the anchor.
    const bool extend = shift_ || (flags & kMouseShift) != 0;
    // A click above the rows clamps to row 0; x is measured from the left of the text.
    model_.MoveToPoint(std::max(0, RowAtY(y)), x - TextLeft(), extend);
    ShowCaretMove();
    // Set so that OnMouseMove keeps extending the selection until the button is released or focus
    // is lost.
    mouseSelecting_ = true;
  }
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  // A click is how an edit area gets the keys; the press's handler may have
  // freed it.
  if (live.Alive() && Parent() != nullptr) Parent()->SetFocusChild(this, true);
  return hr;
}

HRESULT CVLTextArea::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  // A reference taken here lets the code check whether forwarding to the bar destroyed this
  // window.
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  // While the bar is pressed, every move goes to the bar alone, so dragging its thumb works
  // outside its rectangle.
  if (bar_ != nullptr && bar_->VisualStateValue() == kStatePressed) return bar_->OnMouseMove(flags, x, y);
  if (mouseSelecting_ && AcceptsInput()) {
    // The selection runs from the anchor to the point; past the top or the
    // bottom it takes the next row, so dragging scrolls.
    model_.MoveToPoint(std::max(0, RowAtY(y)), x - TextLeft(), true);
    ShowCaretMove();
  }
  if (BarShown()) {
    ForwardBarHover(*bar_, barHover_, OnBar(x, y), flags, x, y);
    // If the window was destroyed while the hover was forwarded to the bar, return before the base
    // handler runs.
    if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  }
  return CVLWnd::OnMouseMove(flags, x, y);
}

HRESULT CVLTextArea::OnMouseLeave(uint32_t flags) {
  if (bar_ != nullptr && barHover_) {
    barHover_ = false;
    bar_->OnMouseLeave(flags);
  }
  return CVLWnd::OnMouseLeave(flags);
}

HRESULT CVLTextArea::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  mouseSelecting_ = false;
  // The bar gets the release only when it holds the press, which ends a thumb drag started on it.
  if (bar_ != nullptr && bar_->VisualStateValue() == kStatePressed) bar_->OnLButtonUp(flags, x, y);
  return CVLWnd::OnLButtonUp(flags, x, y);
}

HRESULT CVLTextArea::OnDblClick(uint32_t flags, int32_t x, int32_t y) {
  if (OnBar(x, y)) return bar_->OnDblClick(flags, x, y);
  return CVLWnd::OnDblClick(flags, x, y);
}

HRESULT CVLTextArea::OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnMouseWheel(flags, x, y, delta);
  // The bar scrolls only when the base returned S_OK, the window still exists and the bar is
  // shown.
  if (hr != S_OK || (Host() != nullptr && !Host()->IsLive(self)) || !BarShown()) return hr;
  // Each 120 of delta is one notch, and one notch moves the bar's step in rows; a positive delta
  // scrolls up. Example: delta 240, step 3 gives -6. A delta below 120 in size gives 0.
  const int64_t rows = int64_t{-(delta / 120)} * std::max(1, bar_->Model().Step());
  bar_->Model().ScrollBy(static_cast<int32_t>(std::clamp<int64_t>(rows, INT32_MIN, INT32_MAX)));
  return hr;
}

HRESULT CVLTextArea::OnScroll(int32_t position) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  // The base handles the "onscroll" report first; the model follows only if the window survived
  // it.
  const HRESULT hr = CVLWnd::OnScroll(position);
  if (Host() != nullptr && !Host()->IsLive(self)) return hr;
  // With a bar, this is where the bar's position reaches the model. Without one, SetCurPage has
  // already scrolled before calling here.
  if (bar_ != nullptr) model_.ScrollTo(position, VisibleHeight(), RowHeight());
  return hr;
}

void CVLTextArea::Draw(IUiPainter& painter, float dt) {
  // The bar is synced every frame, so changes of size or text made without a layout pass still
  // show or hide it.
  UpdateBar();
  CVLWnd::Draw(painter, dt);
  if (!IsVisible() || EffectiveAlpha() <= kAlphaEpsilon) return;
  const CVLFontDesc* font = ChosenFont();
  // With no chosen font the text colour falls back to opaque black.
  const uint32_t color = font != nullptr ? ScaleAlpha(font->textColor, EffectiveAlpha()) : 0xFF000000u;
  // Order matters: the selection fill is painted over the text, the caret over both, and the bar
  // on top.
  DrawRows(painter, color);
  DrawSelection(painter);
  DrawCaret(painter, dt);
  if (BarShown()) {
    // The bar copies the area's visual state unless it holds a press. Its alpha is forced to the
    // area's, with no fading of its own.
    if (bar_->VisualStateValue() != kStatePressed) bar_->SetVisualState(VisualStateValue());
    bar_->SetAlpha(EffectiveAlpha());
    bar_->SetTargetAlpha(EffectiveAlpha());
    bar_->SetFadeState(kFadeSteady);
    bar_->Draw(painter, dt);
  }
}

int64_t CVLTextArea::RowTopY(int32_t row) const {
  // Example: RowsTop 10, first visible row 5, row 7, row height 16, no hidden pixels: 10 + 2 * 16
  // = 42. Rows before the first visible one get negative offsets.
  return RowsTop() + int64_t{row - model_.FirstVisibleRow()} * RowHeight() - model_.HiddenPixels();
}

bool CVLTextArea::RowRect(int32_t row, Rect& rect, uint32_t& format) const {
  const int32_t top = RowsTop(), bottom = top + VisibleHeight();
  const int64_t rowTop = RowTopY(row);
  const int64_t rowBottom = rowTop + RowHeight();
  if (rowTop >= bottom || rowBottom <= top) return false;
  // A row clipped at the top uses the cut-top format and one clipped at the bottom uses the
  // cut-bottom format. A row that fits whole uses the plain format, and the rectangle is cut to
  // the visible band.
  format = rowTop < top ? kCutTopFormat : rowBottom > bottom ? kCutBottomFormat : kRowTextFormat;
  rect = {TextLeft(), static_cast<int32_t>(std::max<int64_t>(rowTop, top)), TextLeft() + TextWidth(),
          static_cast<int32_t>(std::min<int64_t>(rowBottom, bottom))};
  return true;
}

void CVLTextArea::DrawRows(IUiPainter& painter, uint32_t color) {
  const CVLFontDesc* font = ChosenFont();
  if (font == nullptr || font->font == nullptr) return;
  Rect rect;
  uint32_t format = 0;
  // Drawing stops at the first row that is no longer in view or when the rows run out.
  for (int32_t row = model_.FirstVisibleRow(); row < model_.TotalRows() && RowRect(row, rect, format);
       ++row) {
    const TextAreaPos start = model_.RowStart(row);
    const TextAreaLine& line = model_.Lines()[start.line];
    // An empty line has a row end of -1, which gives count 0, so nothing is drawn for it.
    const int32_t count = line.rowEnds[start.row] + 1 - start.ch;
    if (count > 0) {
      painter.DrawTextOutlined(font->font, line.characters->Text() + start.ch, count, rect, format, color,
                               ScaleAlpha(kPlainTextOutline, EffectiveAlpha()), 0);
    }
  }
}

void CVLTextArea::DrawSelection(IUiPainter& painter) {
  if (!model_.HasSelection()) return;
  const int32_t top = RowsTop(), bottom = top + VisibleHeight(), left = TextLeft();
  TextAreaPos from = model_.SelectionStart(), to = model_.SelectionEnd();
  // The ends are put in text order, so the loop always runs downward.
  if (model_.IndexOf(to) < model_.IndexOf(from)) std::swap(from, to);
  for (int32_t row = model_.AbsoluteRow(from); row <= model_.AbsoluteRow(to); ++row) {
    const int32_t rowTop =
        static_cast<int32_t>(std::clamp<int64_t>(RowTopY(row), INT32_MIN / 2, INT32_MAX / 2));
    const int32_t y0 = std::max(rowTop, top), y1 = std::min(rowTop + RowHeight(), bottom);
    if (y1 <= y0) continue;
    // Only the first and last rows are cut at the ends' x; rows in between are filled across the
    // whole text width.
    const int32_t x0 = row == model_.AbsoluteRow(from) ? model_.XOf(from) : 0;
    const int32_t x1 = row == model_.AbsoluteRow(to) ? model_.XOf(to) : model_.Width();
    if (x1 > x0) painter.FillRect({left + x0, y0, left + x1, y1}, kSelectionColor);
  }
}

// The caret blinks (shown the first half of every second) while the area
// has its frame's keys and is editable: a bar the font's height, one pixel
// right of the caret's x and two below its row's top.
void CVLTextArea::DrawCaret(IUiPainter& painter, float dt) {
  if (!IsFocus() || readOnly_) return;
  // The timer advances only while the caret can show, so the caret reappears at the start of a
  // shown phase.
  blink_ += dt;
  if (blink_ > kBlinkPeriod) blink_ = 0.0f;
  if (blink_ > kBlinkShown) return;
  const int32_t top = RowsTop(), bottom = top + VisibleHeight();
  const TextAreaPos& caret = model_.Caret();
  const int32_t rowTop = static_cast<int32_t>(
      std::clamp<int64_t>(RowTopY(model_.AbsoluteRow(caret)), INT32_MIN / 2, INT32_MAX / 2));
  const int32_t y0 = std::max(rowTop + kTextInset, top);
  // The caret's height is the row height less the padding, which is the font size. Example: rows
  // 16 high give a caret 12 pixels tall, starting 2 below the row's top.
  const int32_t y1 = std::min(rowTop + RowHeight() - kRowPadding + kTextInset, bottom);
  if (y1 <= y0) return;
  const int32_t x = TextLeft() + model_.XOf(caret) + 1;
  painter.FillRect({x, y0, x + kCaretWidth, y1}, kCaretColor);
}

}  // namespace VL3D::UI
