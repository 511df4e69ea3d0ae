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

namespace VL3D::UI {

namespace {

// What the base window answers to input it does not take.
constexpr HRESULT kRefused = E_ABORT;
constexpr uint32_t kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27,
                   kKeyDown = 0x28, kKeyDelete = 0x2E;
constexpr uint32_t kFlagShift = 0x4, kFlagControl = 0x8;
constexpr char16_t kCtrlA = 1, kCtrlC = 3, kCtrlV = 0x16, kCtrlX = 0x18, kBackspace = 8, kReturn = 13;

}  // namespace

CVLTextArea::CVLTextArea(CVLUiHost* host) : CVLWnd(host), model_(Text()) {
  SetClassTag(kTagTextArea);
  SetTakesKeyboard(true);
}

CVLTextArea::~CVLTextArea() {
  if (Host() != nullptr) Host()->BeginDestroying(this);
  DestroyBar();
}

HRESULT CVLTextArea::SetTextW(const char16_t* text, bool notify) {
  const HRESULT hr = CVLWnd::SetTextW(text, notify);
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
  std::snprintf(scrollBarStyle_, sizeof scrollBarStyle_, "%s", name != nullptr ? name : "");
}

void CVLTextArea::DestroyBar() {
  CVLScrollBar* bar = bar_;
  bar_ = nullptr;
  barShown_ = barHover_ = false;
  DestroyBarChild(Host(), bar);
}

int32_t CVLTextArea::TextWidth() const {
  const int32_t bar = BarShown() ? std::max(0, bar_->SizeWidth()) : 0;
  return std::max(0, InnerRect().right - InnerRect().left - 2 * TextMarginX() - bar);
}

void CVLTextArea::PlaceBar() {
  if (bar_ == nullptr) return;
  const Rect& inner = InnerRect();
  const int32_t width = std::max(0, bar_->SizeWidth());
  bar_->SetAlign(kAlignLeft | kAlignTop);
  bar_->SetPosition(inner.right - width, inner.top, false, false);
  bar_->SetSize(width, std::max(1, inner.bottom - inner.top), false, false);
}

void CVLTextArea::UpdateBar() {
  if (bar_ == nullptr) return;
  const bool shown = VisibleHeight() >= 1 && PageCount() > 1;
  if (shown != barShown_) {
    barShown_ = shown;
    model_.SetWidth(TextWidth());
    model_.KeepCaretInView(VisibleHeight(), RowHeight());
  }
  CVLScrollBar* bar = bar_;
  bar->SetHostWindow(nullptr);
  bar->Model().SetPageCount(PageCount());
  bar->Model().SetCurPage(model_.FirstVisibleRow());
  bar->SetHostWindow(this);
  bar->SetVisibleFlag(barShown_);
}

bool CVLTextArea::OnBar(int32_t x, int32_t y) const {
  if (!BarShown()) return false;
  const Rect& r = bar_->WindowRect();
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int32_t CVLTextArea::RowHeight() const {
  return std::max(1, rowHeight_);
}

int32_t CVLTextArea::VisibleHeight() const {
  return std::max(0, InnerRect().bottom - InnerRect().top);
}

void CVLTextArea::UpdateLayout() {
  CVLWnd::UpdateLayout();
  PlaceBar();
  model_.SetWidth(TextWidth());
  UpdateBar();
}

void CVLTextArea::PrepareResources(IUiResources* resources) {
  CVLWnd::PrepareResources(resources);
  const CVLFontDesc* font = ChosenFont();
  model_.SetFont(font != nullptr ? font->font : nullptr);
  if (font != nullptr) rowHeight_ = std::max(1, font->size);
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
  model_.Rebuild();
  UpdateBar();
}

void CVLTextArea::CopyStyle(const CVLWnd* source) {
  if (source != nullptr && source != this && source->ClassTag() == kTagTextArea) {
    SetScrollBarStyle(static_cast<const CVLTextArea*>(source)->scrollBarStyle_);
  }
  CVLWnd::CopyStyle(source);
}

void CVLTextArea::Changed() {
  model_.KeepCaretInView(VisibleHeight(), RowHeight());
  UpdateBar();
  OnChange(Text().Length());
}

void CVLTextArea::Copy() {
  if (clipboard_ != nullptr && model_.HasSelection()) clipboard_->Put(model_.SelectedText());
}

void CVLTextArea::Cut() {
  if (clipboard_ == nullptr || !model_.HasSelection()) return;
  clipboard_->Put(model_.SelectedText());
  if (!readOnly_ && model_.DeleteSelection()) Changed();
}

void CVLTextArea::Paste() {
  std::u16string pasted;
  if (readOnly_ || clipboard_ == nullptr || !clipboard_->Take(pasted)) return;
  if (Succeeded(model_.Insert(pasted))) Changed();
}

void CVLTextArea::DelSelect() {
  if (!readOnly_ && model_.DeleteSelection()) Changed();
}

void CVLTextArea::InsertTextToCursor(std::u16string_view units) {
  if (!readOnly_ && Succeeded(model_.Insert(units))) Changed();
}

int32_t CVLTextArea::PageCount() const {
  return model_.PageCount(VisibleHeight(), RowHeight());
}

void CVLTextArea::SetCurPage(int32_t page) {
  // With a bar the move goes through it, which reports it as "onscroll".
  if (bar_ != nullptr) {
    bar_->Model().SetCurPage(page);
    return;
  }
  const int32_t before = model_.FirstVisibleRow();
  const int32_t last = std::max(0, PageCount() - 1);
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

HRESULT CVLTextArea::OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  const bool shift = (flags & kFlagShift) != 0;
  switch (key) {
    case kKeyLeft:
      model_.MoveLeft(shift);
      break;
    case kKeyRight:
      model_.MoveRight(shift);
      break;
    case kKeyUp:
      model_.MoveUp(shift);
      break;
    case kKeyDown:
      model_.MoveDown(shift);
      break;
    case kKeyHome:
      model_.MoveHome(shift);
      break;
    case kKeyEnd:
      model_.MoveEnd(shift);
      break;
    case kKeyDelete:
      if (readOnly_) break;
      if (!model_.DeleteSelection()) model_.Delete();
      Changed();
      break;
    default:
      return CVLWnd::OnKeyDown(flags, key, word);
  }
  model_.KeepCaretInView(VisibleHeight(), RowHeight());
  UpdateBar();
  return S_OK;
}

HRESULT CVLTextArea::OnChar(uint32_t flags, char16_t unit, uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  switch (unit) {
    case kCtrlA:
      model_.SelectAll();
      return S_OK;
    case kCtrlC:
      Copy();
      return S_OK;
    case kCtrlX:
      Cut();
      return S_OK;
    case kCtrlV:
      Paste();
      return S_OK;
    case kBackspace:
      if (readOnly_) return S_OK;
      if (!model_.DeleteSelection()) model_.Backspace();
      Changed();
      return S_OK;
    default:
      break;
  }
  if (readOnly_) return S_OK;
  if (unit == kReturn) unit = u'\n';
  if (unit < 0x20 && unit != u'\n' && unit != u'\t') return CVLWnd::OnChar(flags, unit, word);
  if (Succeeded(model_.Insert(std::u16string_view(&unit, 1)))) Changed();
  return S_OK;
}

HRESULT CVLTextArea::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  if (OnBar(x, y)) {
    bar_->SetVisualState(kStatePressed);
    return bar_->OnLButtonDown(flags, x, y);
  }
  const Rect& inner = InnerRect();
  const int32_t row = model_.FirstVisibleRow() + (y - inner.top + model_.HiddenPixels()) / RowHeight();
  model_.MoveToPoint(std::max(0, row), x - inner.left - TextMarginX(), (flags & kFlagShift) != 0);
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  // A click is how an edit area gets the keys; the press's handler may have
  // freed it.
  if ((Host() == nullptr || Host()->IsLive(self)) && Parent() != nullptr) Parent()->SetFocusChild(this, true);
  return hr;
}

HRESULT CVLTextArea::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  if (bar_ != nullptr && bar_->VisualStateValue() == kStatePressed) return bar_->OnMouseMove(flags, x, y);
  if (BarShown()) {
    ForwardBarHover(*bar_, barHover_, OnBar(x, y), flags, x, y);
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
  if (hr != S_OK || (Host() != nullptr && !Host()->IsLive(self)) || !BarShown()) return hr;
  const int64_t rows = int64_t{-(delta / 120)} * std::max(1, bar_->Model().Step());
  bar_->Model().ScrollBy(static_cast<int32_t>(std::clamp<int64_t>(rows, INT32_MIN, INT32_MAX)));
  return hr;
}

HRESULT CVLTextArea::OnScroll(int32_t position) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnScroll(position);
  if (Host() != nullptr && !Host()->IsLive(self)) return hr;
  if (bar_ != nullptr) model_.ScrollTo(position, VisibleHeight(), RowHeight());
  return hr;
}

void CVLTextArea::Draw(IUiPainter& painter, float dt) {
  UpdateBar();
  CVLWnd::Draw(painter, dt);
  if (!IsVisible() || EffectiveAlpha() <= kAlphaEpsilon) return;
  const Rect& inner = InnerRect();
  const int32_t left = inner.left + TextMarginX();
  const auto rowTop = [&](int32_t absoluteRow) {
    return inner.top + (absoluteRow - model_.FirstVisibleRow()) * RowHeight() - model_.HiddenPixels();
  };
  // The selection: one band per row it touches.
  if (model_.HasSelection()) {
    TextAreaPos from = model_.SelectionStart(), to = model_.SelectionEnd();
    if (model_.IndexOf(to) < model_.IndexOf(from)) std::swap(from, to);
    for (int32_t row = model_.AbsoluteRow(from); row <= model_.AbsoluteRow(to); ++row) {
      const int32_t top = rowTop(row);
      if (top + RowHeight() <= inner.top || top >= inner.bottom) continue;
      const int32_t x0 = row == model_.AbsoluteRow(from) ? model_.XOf(from) : 0;
      const int32_t x1 = row == model_.AbsoluteRow(to) ? model_.XOf(to) : model_.Width();
      if (x1 > x0) painter.FillRect({left + x0, top, left + x1, top + RowHeight()}, kSelectionColor);
    }
  }
  // The text, one call per row wholly in view: the characters of its line
  // from the row's start to its last one.
  const CVLFontDesc* font = ChosenFont();
  const uint32_t color = font != nullptr ? ScaleAlpha(font->textColor, EffectiveAlpha()) : 0xFF000000u;
  if (font != nullptr && font->font != nullptr) {
    for (int32_t row = model_.FirstVisibleRow(); row < model_.TotalRows(); ++row) {
      const int32_t top = rowTop(row);
      if (top + RowHeight() > inner.bottom) break;
      if (top < inner.top) continue;
      const TextAreaPos start = model_.RowStart(row);
      const TextAreaLine& line = model_.Lines()[start.line];
      const int32_t count = line.rowEnds[start.row] + 1 - start.ch;
      if (count <= 0) continue;
      painter.DrawTextOutlined(font->font, line.characters->Text() + start.ch, count,
                               {left, top, inner.right, top + RowHeight()}, kRowTextFormat, color,
                               0xFF000000u, 0);
    }
  }
  if (IsFocus() && !readOnly_) {
    const TextAreaPos& caret = model_.Caret();
    const int32_t top = rowTop(model_.AbsoluteRow(caret));
    const int32_t x = left + model_.XOf(caret);
    if (top >= inner.top && top + RowHeight() <= inner.bottom) {
      painter.FillRect({x, top, x + kCaretWidth, top + RowHeight()}, color);
    }
  }
  if (BarShown()) {
    if (bar_->VisualStateValue() != kStatePressed) bar_->SetVisualState(VisualStateValue());
    bar_->SetAlpha(EffectiveAlpha());
    bar_->SetTargetAlpha(EffectiveAlpha());
    bar_->SetFadeState(kFadeSteady);
    bar_->Draw(painter, dt);
  }
}

}  // namespace VL3D::UI
