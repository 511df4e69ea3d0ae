/*
 * A list of text items drawn as rows, with an optional scroll bar that is not a frame child. The
 * box places, draws and feeds input to the bar itself. Items, the selection, row layout and wheel
 * targets live in items_. UpdateLayout recomputes the rows after size or item changes and pushes
 * the page count and position into the bar. Input handlers open a dispatch scope, take a reference
 * to this before the base handler, and check it afterwards. When the box serves as a drop-down's
 * pop-up, a click on an item reports the selection to owner_ and closes the box.
 */
#include "engine/ui/widgets/list_box/list_box.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/widgets/scroll_bar/bar_child.h"
#include "engine/ui/widgets/scroll_bar/bar_hover.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {
namespace {

int32_t UnitCount(const char16_t* text) {
  // Counts units up to the terminator; every caller rejects null before calling it.
  return static_cast<int32_t>(std::char_traits<char16_t>::length(text));
}

}  // namespace

CVLListBox::CVLListBox(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagListBox);
  SetImageInsets(kClientInset, kClientInset, kClientInset, kClientInset);
}

CVLListBox::~CVLListBox() {
  if (Host() != nullptr) Host()->BeginDestroying(this);
  DestroyBar();
}

// bar_ and barHover_ are cleared before the bar is destroyed, so nothing reached during
// destruction finds the bar through this box.
void CVLListBox::DestroyBar() {
  CVLScrollBar* bar = bar_;
  bar_ = nullptr;
  barHover_ = false;
  DestroyBarChild(Host(), bar);
}

int32_t CVLListBox::BarLeft() const {
  // This is the right bound of the rows. Clicks and auto-selection at or past it are not taken as
  // item hits.
  return BarShown() ? bar_->WindowRect().left : InnerRect().right;
}

bool CVLListBox::OnBar(int32_t x, int32_t y) const {
  if (!BarShown()) return false;
  const Rect& r = bar_->WindowRect();
  // Uses half-open bounds, like the drop-down's hit test.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void CVLListBox::PrepareResources(IUiResources* resources) {
  CVLWnd::PrepareResources(resources);
  // The bar is made only once, and only when a style name is set. UpdateLayout runs at once so the
  // bar sits at the right edge before its resources are prepared.
  if (scrollBarStyle_[0] != '\0' && bar_ == nullptr) {
    auto* bar = new CVLScrollBar(Host());
    if (Host() != nullptr) {
      if (CVLWnd* style = Host()->FindStyleWindow(scrollBarStyle_)) bar->CopyStyle(style);
    }
    // Not a child of any frame: placed on screen, reporting to the box.
    bar->SetHostWindow(this);
    bar_ = bar;
    UpdateLayout();
  }
  if (bar_ != nullptr) bar_->PrepareResources(resources);
}

HRESULT CVLListBox::InsertItem(int32_t index, const char16_t* text, uint32_t data) {
  // Null is rejected before anything changes. The layout is redone only on success, because the
  // page count depends on the item count.
  if (text == nullptr) return E_INVALIDARG;
  const HRESULT hr = items_.InsertItem(index, text, UnitCount(text), data);
  if (Succeeded(hr)) UpdateLayout();
  return hr;
}

HRESULT CVLListBox::SetItem(int32_t index, const char16_t* text, uint32_t data) {
  if (text == nullptr) return E_INVALIDARG;
  // No layout is redone here, since replacing an item leaves the count unchanged.
  return items_.SetItem(index, text, UnitCount(text), data);
}

HRESULT CVLListBox::ExChangeItem(int32_t first, int32_t second) {
  return items_.ExChangeItem(first, second);
}

HRESULT CVLListBox::DeleteItem(int32_t index) {
  const HRESULT hr = items_.DeleteItem(index);
  if (Succeeded(hr)) UpdateLayout();
  return hr;
}

void CVLListBox::Clear() {
  items_.Clear();
  UpdateLayout();
}

void CVLListBox::SetSelectionItem(int32_t index) {
  CVLUiHost::DispatchScope scope(Host());
  // items_ returns an index only when the change should be announced. The call goes to this box's
  // own OnSelChange, not to the owner's.
  if (const auto fired = items_.SetSelectionItem(index)) OnSelChange(*fired);
}

void CVLListBox::SetScrollBarStyle(const char* name) {
  // snprintf cuts the name to fit the array and always terminates it. Null gives the empty name,
  // and then PrepareResources makes no bar.
  std::snprintf(scrollBarStyle_, sizeof scrollBarStyle_, "%s", name != nullptr ? name : "");
}

void CVLListBox::ScrollPage(int32_t page) {
  // Pages outside 0..PageCount()-1 are ignored. With a bar, the page is set on the bar's model;
  // without one, OnScroll takes it directly.
  if (page < 0 || page >= PageCount()) return;
  if (bar_ != nullptr) {
    bar_->Model().SetCurPage(page);
  } else {
    OnScroll(page);
  }
}

void CVLListBox::SetItemHeight(int32_t height) {
  items_.SetItemHeight(height);
  UpdateLayout();
}

void CVLListBox::UpdateLayout() {
  CVLWnd::UpdateLayout();
  const Rect& inner = InnerRect();
  if (bar_ == nullptr) {
    // Without a bar, the rows get the full inner height and position 0.
    items_.Layout(false, inner.bottom - inner.top, 0);
    return;
  }
  const int32_t width = std::max(0, bar_->SizeWidth());
  // The width is at least 0 and the height at least 1, so an empty inner rect still yields a valid
  // bar size.
  const int32_t height = std::max(1, inner.bottom - inner.top);
  bar_->SetAlign(kAlignLeft | kAlignTop);
  bar_->SetPosition(inner.right - width, inner.top, false, false);
  bar_->SetSize(width, height, false, false);
  const ListBoxRows rows = items_.Layout(true, height, bar_->Model().Position());
  // The bar follows the rows without reporting back: the rows are set.
  CVLScrollBar* bar = bar_;
  CVLUiHost::DispatchScope scope(Host());
  // Detaching the host window stops the bar from calling into this box while its page count and
  // page are set. It is reattached only if the bar survived.
  bar->SetHostWindow(nullptr);
  bar->Model().SetPageCount(rows.pageCount);
  bar->Model().SetCurPage(rows.barPosition);
  if (Host() == nullptr || Host()->IsLive(bar)) bar->SetHostWindow(this);
}

// Only another list box's style is taken; other classes are ignored.
void CVLListBox::CopyStyle(const CVLWnd* source) {
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  // After the tag test this cast is expected to succeed; the style fields are taken only when it
  // does.
  if (const auto* list = dynamic_cast<const CVLListBox*>(source)) {
    items_.SetItemHeight(list->items_.ItemHeight());
    autoSelection_ = list->autoSelection_;
    SetScrollBarStyle(list->scrollBarStyle_);
    selectedColor_ = list->selectedColor_;
    selectedMargin_ = list->selectedMargin_;
  }
  CVLWnd::CopyStyle(source);
}

void CVLListBox::SelectAt(int32_t y) {
  // y becomes an offset from the inner top. A miss clears the selection only when one exists, so
  // moving over empty space does not keep sending -1.
  const int32_t index = items_.ItemAt(y - InnerRect().top);
  if (index >= 0) {
    SetSelectionItem(index);
  } else if (items_.Selection() >= 0) {
    SetSelectionItem(-1);
  }
}

void CVLListBox::ClosePopup() {
  // Closing takes focus away, then fades out or hides the box, then releases capture if this box
  // held it.
  if (Parent() != nullptr) Parent()->SetFocusChild(this, false);
  if (FadeOutTime() > kAlphaEpsilon) {
    SetFadeState(kFadingOut);
  } else {
    SetVisible(false);
  }
  if (Host() != nullptr) {
    UiSharedState& shared = Host()->Shared();
    if (shared.captureWindow == this) shared.captureWindow = nullptr;
    shared.captureActive = false;
  }
}

HRESULT CVLListBox::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  const HRESULT hr = CVLWnd::OnMouseMove(flags, x, y);
  if (hr != S_OK || !alive()) return hr;
  // A pressed bar receives every move, so a drag on it keeps working when the cursor leaves it.
  if (bar_ != nullptr && bar_->VisualStateValue() == kStatePressed) return bar_->OnMouseMove(flags, x, y);
  if (BarShown()) {
    ForwardBarHover(*bar_, barHover_, OnBar(x, y), flags, x, y);
    if (!alive()) return S_OK;
  }
  // Auto-selection follows the cursor only over the rows, left of the bar.
  if (autoSelection_ && x < BarLeft()) SelectAt(y);
  return S_OK;
}

HRESULT CVLListBox::OnMouseEnter(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnMouseEnter(flags, x, y);
  // OnBar is false whenever no bar is shown, so bar_ is non-null when this branch runs.
  if ((Host() == nullptr || Host()->IsLive(self)) && OnBar(x, y)) {
    barHover_ = true;
    bar_->OnMouseEnter(flags, x, y);
  }
  return hr;
}

HRESULT CVLListBox::OnMouseLeave(uint32_t flags) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnMouseLeave(flags);
  if ((Host() == nullptr || Host()->IsLive(self)) && bar_ != nullptr && barHover_) {
    barHover_ = false;
    bar_->OnMouseLeave(flags);
  }
  return hr;
}

HRESULT CVLListBox::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnLButtonUp(flags, x, y);
  if ((Host() == nullptr || Host()->IsLive(self)) && bar_ != nullptr &&
      bar_->VisualStateValue() == kStatePressed) {
    bar_->OnLButtonUp(flags, x, y);
  }
  return hr;
}

HRESULT CVLListBox::OnDblClick(uint32_t flags, int32_t x, int32_t y) {
  if (OnBar(x, y)) return bar_->OnDblClick(flags, x, y);
  return CVLWnd::OnDblClick(flags, x, y);
}

HRESULT CVLListBox::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  if (hr != S_OK || !alive()) return hr;
  if (Parent() != nullptr) Parent()->SetFocusChild(this, true);
  if (!alive()) return S_OK;
  if (OnBar(x, y)) {
    bar_->SetVisualState(kStatePressed);
    return bar_->OnLButtonDown(flags, x, y);
  }
  if (x >= BarLeft()) return S_OK;
  // The index is read before SelectAt, so the owner is told only when the click hit an item. The
  // owner then receives the resulting selection.
  const int32_t index = items_.ItemAt(y - InnerRect().top);
  SelectAt(y);
  if (!alive() || index < 0 || owner_ == nullptr) return S_OK;
  // The owner may be gone by now: only a live one hears of the choice.
  if (Host() == nullptr || Host()->IsLive(owner_)) owner_->OnSelChange(items_.Selection());
  // Choosing an item closes the pop-up, provided this box survived the owner's handler.
  if (alive()) ClosePopup();
  return S_OK;
}

HRESULT CVLListBox::OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnMouseWheel(flags, x, y, delta);
  if (hr != S_OK || (Host() != nullptr && !Host()->IsLive(self))) return hr;
  // items_ turns the wheel delta into a target position. With a bar it goes through the bar's
  // model; otherwise OnScroll takes it.
  const int32_t target = items_.WheelTarget(delta);
  if (bar_ != nullptr) {
    bar_->Model().SetCurPage(target);
    return S_OK;
  }
  return OnScroll(target);
}

HRESULT CVLListBox::OnScroll(int32_t position) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnScroll(position);
  if (hr != S_OK || (Host() != nullptr && !Host()->IsLive(self))) return hr;
  // Positions run from 0 to last. For example, 10 items with 4 visible rows accept 0..6, and 7 is
  // ignored. When fewer items than rows exist, only 0 is accepted.
  const int32_t last = std::max(items_.Count() - items_.Rows().visibleRows, 0);
  if (position >= 0 && position <= last) items_.SetFirstVisible(position);
  return S_OK;
}

HRESULT CVLListBox::OnLostFocus(uint32_t word) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  // This applies only when the box serves as an owned pop-up. It closes when focus went neither to
  // its owner nor to itself.
  if (owner_ != nullptr && Parent() != nullptr && Parent()->FocusedChild() != owner_ &&
      Parent()->FocusedChild() != this) {
    ClosePopup();
    if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  }
  return CVLWnd::OnLostFocus(word);
}

void CVLListBox::DrawItemText(IUiPainter& painter, const CVLTextBuffer& text, const Rect& row,
                              uint32_t color) {
  CVLFontDesc* font = ChosenFont();
  // Without a font or with empty text nothing is drawn. The border and shadow effects scale the
  // font's effect colour by alpha.
  if (font == nullptr || text.Length() == 0) return;
  const float alpha = EffectiveAlpha();
  switch (font->effect) {
    case kEffectBorder:
      painter.DrawTextOutlined(font->font, text.Text(), text.Length(), row, kItemTextFormat, color,
                               ScaleAlpha(font->effectColor, alpha), font->borderWidth);
      break;
    case kEffectShadow:
      painter.DrawTextShadowed(font->font, text.Text(), text.Length(), row, kItemTextFormat, color,
                               font->shadowDx, font->shadowDy, ScaleAlpha(font->effectColor, alpha));
      break;
    default:
      // Any other effect draws with kPlainTextOutline at border width 0.
      painter.DrawTextOutlined(font->font, text.Text(), text.Length(), row, kItemTextFormat, color,
                               ScaleAlpha(kPlainTextOutline, alpha), 0);
      break;
  }
}

void CVLListBox::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  StepFade(dt);
  // The end of a fade-out raises "onhide", whose handler may free the box.
  if ((Host() != nullptr && !Host()->IsLive(self)) || !IsVisible()) return;
  const float alpha = EffectiveAlpha();
  if (alpha <= kAlphaEpsilon) return;
  CVLImageLayer* background = nullptr;
  CVLImageLayer* foreground = nullptr;
  ChosenLayers(background, foreground);
  const Rect& window = WindowRect();
  const Rect& inner = InnerRect();
  if (background != nullptr && background->Ready()) {
    background->Advance(dt);
    // The insets are passed in the order top, left, right, bottom.
    const int32_t insets[4] = {InsetTop(), InsetLeft(), InsetRight(), InsetBottom()};
    DrawNinePart(painter, *background, window, insets, alpha);
  }
  if (BarShown()) {
    // The bar beside the rows, never under them: it takes the box's state
    // and alpha, and is drawn first so the rows' early ends cannot skip it.
    if (bar_->VisualStateValue() != kStatePressed) bar_->SetVisualState(VisualStateValue());
    bar_->SetVisibleFlag(true);
    bar_->SetAlpha(alpha);
    bar_->SetTargetAlpha(alpha);
    bar_->SetFadeState(kFadeSteady);
    bar_->Draw(painter, dt);
    if (Host() != nullptr && !Host()->IsLive(self)) return;
  }
  const int32_t height = items_.ItemHeight();
  if (height < 1) return;
  const int32_t first = items_.Rows().firstVisible;
  const int32_t selected = items_.Selection();
  // The selection band is drawn for every row before any text, so the text lies above it.
  for (int32_t row = 0, index = first; index < items_.Count(); ++row, ++index) {
    const int32_t top = inner.top + row * height;
    // Rows stop at the first one that does not fit wholly. For example, with inner height 50 and
    // item height 20, rows at 0 and 20 are drawn, and the row at 40 would end at 60, so drawing
    // stops.
    if (top + height > inner.bottom) break;
    if (index == selected && foreground != nullptr && foreground->Ready()) {
      // selectedMargin_ starts the band at the inner left edge; otherwise it starts at the window
      // edge. It always ends at the bar.
      const Rect band{selectedMargin_ ? inner.left : window.left, top, BarLeft(), top + height};
      DrawLayer(painter, *foreground, band, nullptr, alpha);
    }
  }
  const CVLFontDesc* font = ChosenFont();
  if (font == nullptr) return;
  for (int32_t row = 0, index = first; index < items_.Count(); ++row, ++index) {
    const int32_t top = inner.top + row * height;
    if (top + height > inner.bottom) break;
    const Rect textRow{inner.left + 1, top, BarLeft(), top + height};
    // The selected row uses selectedColor_ and the others use the font's colour, both scaled by
    // alpha.
    const uint32_t color = ScaleAlpha(index == selected ? selectedColor_ : font->textColor, alpha);
    DrawItemText(painter, *items_.ItemText(index), textRow, color);
  }
}

}  // namespace VL3D::UI
