/*
 * Scrolls a frame's children vertically over a content area that can be taller than the view, with
 * an optional scroll bar at the right edge. Geometry changes from UpdateLayout, MoveTo and Resize
 * all go through Relayout, which places the bar, then the view and content rectangles, then the
 * children. When the frame's size changed, Relayout also runs UpdateView to measure the content
 * again and set the range. Scroll and the wheel go through the bar's model when there is a bar,
 * which reports back through OnScroll, and straight to OnScroll otherwise. Handlers raised along
 * the way may destroy the frame, so each step after a call out checks WindowLiveCheck before going
 * on.
 */
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/widgets/scroll_bar/bar_child.h"
#include "engine/ui/widgets/scroll_bar/bar_hover.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/live_check.h"

namespace VL3D::UI {
namespace {

// Half-open test: the right and bottom edges are outside, so with left 0 and right 10, x 10
// misses.
bool Inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Strict comparisons, so rectangles that only touch do not intersect; a child whose bottom equals
// the view's top is not drawn.
bool Intersects(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CVLScrollFrame::CVLScrollFrame(CVLUiHost* host) : CVLFrame(host) {
  SetClassTag(kTagScrollFrame);
}

CVLScrollFrame::~CVLScrollFrame() {
  if (Host() != nullptr) Host()->BeginDestroying(this);
  DestroyBar();
}

// The fields are cleared before the bar is destroyed, so anything reached during DestroyBarChild
// finds no bar and no hover or shown state.
void CVLScrollFrame::DestroyBar() {
  CVLScrollBar* bar = bar_;
  bar_ = nullptr;
  barShown_ = false;
  barHover_ = false;
  DestroyBarChild(Host(), bar);
}

void CVLScrollFrame::SetScrollBarStyle(const char* name) {
  // snprintf cuts the name to the buffer and always ends it with a terminator; a null name becomes
  // empty, which CreateScrollBar then refuses.
  std::snprintf(barStyle_, sizeof barStyle_, "%s", name != nullptr ? name : "");
}

bool CVLScrollFrame::CreateScrollBar() {
  // Without a style an existing bar is left in place and nothing changes.
  if (barStyle_[0] == '\0') return false;
  DestroyBar();
  auto* bar = new CVLScrollBar(Host());
  if (Host() != nullptr) {
    // Without a host or a matching style window the bar keeps its default look.
    if (CVLWnd* style = Host()->FindStyleWindow(barStyle_)) bar->CopyStyle(style);
  }
  bar->SetVisibleFlag(true);
  bar->SetEnabled(true);
  // Not a child of any frame: the bar is placed on screen and reports its
  // position to this frame as its owner.
  bar->SetHostWindow(this);
  bar->SetFade(FadeInTime(), FadeOutTime());
  bar->SetTargetAlpha(TargetAlpha());
  // The alpha starts at the target, so a new bar appears at once instead of fading in.
  bar->SetAlpha(TargetAlpha());
  bar_ = bar;
  // Through Relayout this reaches PlaceBar, which sizes and places the new bar.
  UpdateLayout();
  return true;
}

bool CVLScrollFrame::InBar(int32_t x, int32_t y) const {
  return bar_ != nullptr && Inside(bar_->WindowRect(), x, y);
}

// The bar keeps its own width and spans the inner height, at least 1: with inner x 0..200, y
// 10..110 and width 16, the bar goes to x 184, y 10, 16 by 100.
void CVLScrollFrame::PlaceBar() {
  if (bar_ == nullptr) {
    barWidth_ = 0;
    return;
  }
  const Rect& inner = InnerRect();
  const int32_t width = std::max(0, bar_->SizeWidth());
  bar_->SetAlign(kAlignLeft | kAlignTop);
  bar_->SetPosition(inner.right - width, inner.top, false, false);
  bar_->SetSize(width, std::max(1, inner.bottom - inner.top), false, false);
  // Read back from the bar after SetSize rather than taken from the width asked for.
  barWidth_ = bar_->Width();
}

void CVLScrollFrame::PlaceContent() {
  const Rect& inner = InnerRect();
  // The bar's space is taken from the view only while the bar is shown.
  const int32_t bar = barShown_ ? barWidth_ : 0;
  viewRect_ = {inner.left, inner.top, inner.right - bar, inner.bottom};
  // A range above 1 means the content is taller than the view: with inner.top 10 and position 30
  // the content starts at -20.
  if (range_ > 1) {
    const int32_t top = inner.top - position_;
    contentRect_ = {inner.left, top, inner.right - bar, top + contentHeight_};
  } else {
    contentRect_ = inner;
  }
  // Hit-testing stops at the view: nothing scrolled out of it takes the mouse.
  SetClientRect(viewRect_);
}

void CVLScrollFrame::LayoutChildren() {
  CVLUiHost::DispatchScope scope(Host());
  // Handlers of "onresize" may change the list: re-read it at each step.
  for (int32_t i = 0; i < ChildCount(); ++i) {
    CVLWnd* child = GetChildByIndex(i);
    // Children that have an anchor target are skipped here.
    if (child->AnchorTarget() == nullptr) child->UpdateLayout();
  }
}

void CVLScrollFrame::UpdateView() {
  WindowLiveCheck live(*this);
  const Rect& inner = InnerRect();
  const int32_t viewHeight = inner.bottom - inner.top;
  // Every child against a content area whose top is 0: its bottom edge is
  // then its extent within the content.
  contentRect_ = {inner.left, 0, inner.right, viewHeight};
  LayoutChildren();
  // LayoutChildren runs resize handlers, which may have destroyed the frame.
  if (!live.Alive()) return;
  int32_t height = 0;
  for (int32_t i = 0; i < ChildCount(); ++i) {
    const CVLWnd* child = GetChildByIndex(i);
    // Hidden children do not count toward the content height.
    if (child->IsVisible()) height = std::max(height, child->WindowRect().bottom);
  }
  contentHeight_ = height;
  // View height 100 and lowest child bottom 180 give content 195 and range 96, so positions run
  // 0..95 and position 95 shows content 95..195.
  if (contentHeight_ > viewHeight) {
    contentHeight_ += kBottomMargin;
    range_ = contentHeight_ - viewHeight + 1;
  } else {
    range_ = 1;
  }
  if (bar_ != nullptr) {
    // The bar is shown only while there is something to scroll.
    barShown_ = range_ > 1;
    // Pulling the bar back reports the new position through OnScroll.
    bar_->Model().SetPageCount(range_);
    if (!live.Alive()) return;
  }
  // After the content shrinks the old position can be past the end: the bar is pulled back first,
  // then position_ is clamped directly in case no bar or report brought it in range.
  if (position_ >= range_) {
    if (bar_ != nullptr) {
      bar_->Model().SetCurPage(std::clamp(bar_->Model().Position(), 0, range_ - 1));
      if (!live.Alive()) return;
    }
    if (position_ >= range_) position_ = range_ - 1;
  }
  // The second layout places the children on the real content rectangle; the first ran against a
  // content top of 0 to measure them.
  PlaceContent();
  LayoutChildren();
}

void CVLScrollFrame::Relayout(int32_t oldWidth, int32_t oldHeight) {
  WindowLiveCheck live(*this);
  PlaceBar();
  PlaceContent();
  LayoutChildren();
  if (!live.Alive()) return;
  // Only a size change alters the view height and so the range; a pure move skips the measuring.
  if (Width() != oldWidth || Height() != oldHeight) UpdateView();
}

void CVLScrollFrame::UpdateLayout() {
  // The size is taken before the base layout so Relayout can tell whether it changed.
  const int32_t oldWidth = Width(), oldHeight = Height();
  CVLWnd::UpdateLayout();
  Relayout(oldWidth, oldHeight);
}

void CVLScrollFrame::MoveTo(int32_t x, int32_t y) {
  const int32_t oldWidth = Width(), oldHeight = Height();
  CVLWnd::MoveTo(x, y);
  Relayout(oldWidth, oldHeight);
}

void CVLScrollFrame::Resize(int32_t w, int32_t h) {
  const int32_t oldWidth = Width(), oldHeight = Height();
  CVLWnd::Resize(w, h);
  Relayout(oldWidth, oldHeight);
}

void CVLScrollFrame::Scroll(int32_t position) {
  // Out-of-range values go to the end: with range 96, Scroll(-1) gives 95; with range 1 every
  // value gives 0.
  if (position < 0 || position >= range_) position = range_ - 1;
  if (bar_ != nullptr) {
    bar_->Model().SetCurPage(position);
  } else {
    OnScroll(position);
  }
}

void CVLScrollFrame::PrepareResources(IUiResources* resources) {
  // Prepared once; later calls return at once.
  if (ResourcesPrepared()) return;
  WindowLiveCheck live(*this);
  CVLFrame::PrepareResources(resources);
  if (!live.Alive()) return;
  // The bar is made after the base resources, then the content is measured with it in place.
  CreateScrollBar();
  if (bar_ != nullptr) bar_->PrepareResources(resources);
  if (live.Alive()) UpdateView();
}

// Only another scroll frame's style is taken; other classes are ignored.
void CVLScrollFrame::CopyStyle(const CVLWnd* source) {
  // The tag check makes the cast below valid.
  if (source == nullptr || source->ClassTag() != kTagScrollFrame) return;
  SetScrollBarStyle(static_cast<const CVLScrollFrame*>(source)->barStyle_);
  CVLWnd::CopyStyle(source);
}

void CVLScrollFrame::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  WindowLiveCheck live(*this);
  CVLWnd::Draw(painter, dt);
  if (!live.Alive()) return;
  // Children are drawn only while the frame has not faded away; the bar is drawn after this block
  // either way.
  if (EffectiveAlpha() > kAlphaEpsilon) {
    Rect oldClip;
    // The clip in force before is put back afterwards, or cleared if there was none.
    const bool clipped = painter.GetClip(oldClip);
    painter.SetClip(&viewRect_);
    // Dying children leave the list at once and stay in memory until the
    // scope ends, so the list is walked by index and re-read.
    CVLWnd* top = FocusedChild();
    const auto drawChild = [&](CVLWnd* child) {
      // A child on a page not shown or wholly outside the view is skipped.
      if (!ShowsPage(child->Page()) || !Intersects(child->WindowRect(), viewRect_)) return;
      child->Draw(painter, dt);
      if (live.Alive() && HasChild(child)) child->DrawText(painter, dt);
    };
    for (int32_t i = 0; i < ChildCount() && live.Alive(); ++i) {
      CVLWnd* child = GetChildByIndex(i);
      if (child != top) drawChild(child);
    }
    // The focused child is drawn only if it is still focused and still a child after the others'
    // draws.
    if (live.Alive() && top != nullptr && top == FocusedChild() && HasChild(top)) drawChild(top);
    painter.SetClip(clipped ? &oldClip : nullptr);
    if (!live.Alive()) return;
  }
  // The bar is drawn after the clip is restored, since it lies outside the view rectangle.
  if (BarUsable()) bar_->Draw(painter, dt);
}

HRESULT CVLScrollFrame::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  if (BarUsable()) {
    // While the bar is pressed every move goes to it alone, so a drag keeps working off the bar.
    if (bar_->VisualStateValue() == kStatePressed) return bar_->OnMouseMove(flags, x, y);
    // Bar hover is not tracked while a child holds the press.
    if (PressedChild() == nullptr) {
      ForwardBarHover(*bar_, barHover_, InBar(x, y), flags, x, y);
      if (!live.Alive()) return S_OK;
    }
  }
  return CVLFrame::OnMouseMove(flags, x, y);
}

HRESULT CVLScrollFrame::OnMouseEnter(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  if (bar_ != nullptr && InBar(x, y)) {
    bar_->OnMouseEnter(flags, x, y);
    if (!live.Alive()) return S_OK;
  }
  return CVLFrame::OnMouseEnter(flags, x, y);
}

HRESULT CVLScrollFrame::OnMouseLeave(uint32_t flags) {
  WindowLiveCheck live(*this);
  if (BarUsable()) {
    barHover_ = false;
    bar_->OnMouseLeave(flags);
    if (!live.Alive()) return S_OK;
  }
  return CVLFrame::OnMouseLeave(flags);
}

HRESULT CVLScrollFrame::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  if (BarUsable() && InBar(x, y)) {
    // Pressed is set before forwarding so later moves are routed to the bar as a drag; the press
    // then also goes to the frame.
    bar_->SetVisualState(kStatePressed);
    bar_->OnLButtonDown(flags, x, y);
    if (!live.Alive()) return S_OK;
  }
  return CVLFrame::OnLButtonDown(flags, x, y);
}

HRESULT CVLScrollFrame::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  // The frame handles the release first; the bar gets it only if the frame is still alive and the
  // bar usable.
  const HRESULT hr = CVLFrame::OnLButtonUp(flags, x, y);
  if (!live.Alive() || !BarUsable()) return hr;
  bar_->OnLButtonUp(flags, x, y);
  // A release away from the bar ends the hover it still had.
  if (live.Alive() && bar_ != nullptr && !InBar(x, y) && barHover_) {
    barHover_ = false;
    bar_->OnMouseLeave(0);
  }
  return hr;
}

HRESULT CVLScrollFrame::OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLFrame::OnMouseWheel(flags, x, y, delta);
  // The wheel scrolls only when the frame's own handler returned S_OK.
  if (hr != S_OK || !live.Alive()) return hr;
  // 120 per notch with integer division, so a delta under 120 does nothing; a positive delta
  // scrolls up: position 95 and delta 240 give 95 - 100 = -5, clamped to 0.
  const int64_t notches = delta / 120;
  int64_t next = position_ - notches * kWheelPixels;
  if (next >= range_) next = range_ - 1;
  if (next < 0) next = 0;
  if (bar_ != nullptr) {
    bar_->Model().SetCurPage(static_cast<int32_t>(next));
  } else {
    OnScroll(static_cast<int32_t>(next));
  }
  return S_OK;
}

HRESULT CVLScrollFrame::OnScroll(int32_t position) {
  // A frame that does not accept input refuses with E_ABORT and nothing changes.
  if (!AcceptsInput()) return E_ABORT;
  WindowLiveCheck live(*this);
  // The event is raised for any position, before it is checked against the range or the current
  // one.
  Raise(kEventScroll, WindowEventArgs{}.Int(position));
  if (!live.Alive()) return S_OK;
  // Positions out of range or equal to the current one leave the content where it is.
  if (position >= 0 && position < range_ && position != position_) {
    position_ = position;
    PlaceContent();
    LayoutChildren();
  }
  return S_OK;
}

}  // namespace VL3D::UI
