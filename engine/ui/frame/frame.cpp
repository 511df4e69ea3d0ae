// CVLFrame: the child list, focus, open and close, pages, sizing and the
// overrides of layout, preparation, style copy and drawing.
#include "engine/ui/frame/frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {

using Scope = CVLUiHost::DispatchScope;

// The frame starts closed (closed_ is true), so it takes no mouse input until Open is called; the
// child list is set up empty here.
CVLFrame::CVLFrame(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagFrame);
  PtrArrayInit(children_);
}

// Embedded children are not destroyed by RemoveAllChild and outlive the frame, so their parent
// link is cleared first; otherwise they would keep a pointer to a freed frame.
CVLFrame::~CVLFrame() {
  // Requests to destroy this frame from the children's "onunload" handlers
  // are ignored from here on.
  if (Host() != nullptr) Host()->BeginDestroying(this);
  for (void* entry : children_) {
    auto* child = static_cast<CVLWnd*>(entry);
    if (child->IsEmbedded()) child->SetParent(nullptr);
  }
  RemoveAllChild();
}

// Without a host any non-null window counts as alive; with a host, the host's record decides.
bool CVLFrame::Live(CVLWnd* window) const {
  return Host() == nullptr ? window != nullptr : Host()->IsLive(window);
}

// A linear scan over the list; -1 when the child is not in it, and HasChild is built on this.
int32_t CVLFrame::IndexOf(const CVLWnd* child) const {
  for (int32_t i = 0; i < children_.count; ++i) {
    if (children_.data[i] == child) return i;
  }
  return -1;
}

bool CVLFrame::AddChild(CVLWnd* child) {
  if (child == nullptr || child == this || HasChild(child)) return false;
  // A refused child keeps its old parent: it is not in this list, and a
  // parent it is not in would never let go of it.
  if (!PtrArrayAppend(children_, child)) return false;
  // A window lives in one list only: two owners would free it twice.
  if (child->Parent() != nullptr && child->Parent() != this) child->Parent()->ForgetChild(child);
  // The parent is set only after the old parent has forgotten the child, so the child is never in
  // two lists once this returns.
  child->SetParent(this);
  return true;
}

// Clears whichever of the hover, pressed and focused links point at the child, so later routing
// never reaches a window that has left the list.
void CVLFrame::ClearLinks(CVLWnd* child) {
  if (focused_ == child) focused_ = nullptr;
  if (hover_ == child) hover_ = nullptr;
  if (pressed_ == child) pressed_ = nullptr;
}

// Links are cleared even when the child is not in the list. Removal keeps the order: with 4
// children and index 1, the 2 entries at indexes 2 and 3 move down one.
void CVLFrame::ForgetChild(CVLWnd* child) {
  ClearLinks(child);
  int32_t index = IndexOf(child);
  if (index < 0) return;
  std::memmove(children_.data + index, children_.data + index + 1,
               sizeof(void*) * static_cast<size_t>(children_.count - index - 1));
  --children_.count;
}

// The parent link is cleared before destruction; the host may defer the destruction while a
// handler runs, and the child should no longer name this frame meanwhile.
void CVLFrame::DestroyChild(CVLWnd* child) {
  child->SetParent(nullptr);
  if (Host() != nullptr && Host()->IsLive(child)) {
    Host()->Destroy(child);
  } else {
    // Without a host, or a child marked dying with this frame: this frame is
    // its owner and frees it.
    delete child;
  }
}

// Only the first child with a matching name is considered; if that child is embedded, the method
// stops there and returns 0 without taking it out of the list.
int32_t CVLFrame::RemoveChild(const char* name) {
  if (name == nullptr) return 0;
  for (int32_t i = 0; i < children_.count; ++i) {
    auto* child = children_.At<CVLWnd>(i);
    if (std::strcmp(child->Name(), name) != 0) continue;
    ClearLinks(child);
    if (child->IsEmbedded()) return 0;
    ForgetChild(child);
    DestroyChild(child);
    return 1;
  }
  return 0;
}

// Unlike RemoveChild, an embedded child is taken out of the list here (returning 0) and is not
// destroyed.
int32_t CVLFrame::FreeChild(CVLWnd* child) {
  if (child == nullptr || !HasChild(child)) return 0;
  ForgetChild(child);
  if (child->IsEmbedded()) return 0;
  DestroyChild(child);
  return 1;
}

void CVLFrame::RemoveAllChild() {
  // Links are cleared before the loop and again after it, because handlers run by the destructions
  // may set them again.
  Scope scope(Host());
  hover_ = pressed_ = focused_ = nullptr;
  // One child at a time from the top: a handler run by a destruction may
  // take other children out of the list meanwhile.
  while (children_.count > 0) {
    // The count drops before the child is destroyed, so the child is already out of the list when
    // its handlers run.
    auto* child = children_.At<CVLWnd>(children_.count - 1);
    --children_.count;
    if (!child->IsEmbedded()) DestroyChild(child);
  }
  PtrArrayInit(children_);
  hover_ = pressed_ = focused_ = nullptr;
}

// Entries above the child shift down one and the child goes last. For example, with 4 children and
// index 1, entries 2 and 3 move to 1 and 2, and the child goes to 3.
void CVLFrame::BringChildToTop(CVLWnd* child) {
  int32_t index = IndexOf(child);
  if (index < 0 || index == children_.count - 1) return;
  std::memmove(children_.data + index, children_.data + index + 1,
               sizeof(void*) * static_cast<size_t>(children_.count - index - 1));
  children_.data[children_.count - 1] = child;
}

// The child is taken out first, and then other's index is read again because the removal can shift
// it. With [A,B,C,D], placing A above C gives from 0, then [B,C,D], at = 2, and the result is
// [B,C,A,D].
int32_t CVLFrame::PlaceChildAbove(CVLWnd* child, CVLWnd* other) {
  int32_t from = IndexOf(child), below = IndexOf(other);
  if (from < 0 || below < 0 || child == other) return 0;
  if (from == below + 1) return 1;
  std::memmove(children_.data + from, children_.data + from + 1,
               sizeof(void*) * static_cast<size_t>(children_.count - from - 1));
  --children_.count;
  int32_t at = IndexOf(other) + 1;
  std::memmove(children_.data + at + 1, children_.data + at,
               sizeof(void*) * static_cast<size_t>(children_.count - at));
  children_.data[at] = child;
  ++children_.count;
  return 1;
}

CVLWnd* CVLFrame::GetChildByIndex(int32_t index) const {
  return index >= 0 && index < children_.count ? children_.At<CVLWnd>(index) : nullptr;
}

// Rectangles are half-open (right and bottom edges excluded). The walk goes from the last child
// down, so the topmost match wins; pages not shown are skipped.
CVLWnd* CVLFrame::ChildFromPoint(int32_t x, int32_t y) const {
  const Rect& c = clientRect_;
  if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return nullptr;
  for (int32_t i = children_.count - 1; i >= 0; --i) {
    auto* child = children_.At<CVLWnd>(i);
    const Rect& r = child->WindowRect();
    if (ShowsPage(child->Page()) && x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
        child->IsEnabled() && child->IsVisible()) {
      return child;
    }
  }
  return nullptr;
}

// A visible focused child that reaches outside the frame's rectangle still counts as inside the
// frame.
bool CVLFrame::ContainsPoint(int32_t x, int32_t y) const {
  auto inside = [x, y](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  if (inside(WindowRect())) return true;
  return focused_ != nullptr && focused_->IsVisible() && inside(focused_->WindowRect());
}

// focused_ changes before any event fires, so the old child's "onlostfocus" handler already sees
// the new focus. A WindowRef is taken so that destruction of the new child during that handler can
// be detected.
void CVLFrame::SetFocusChild(CVLWnd* child, bool on) {
  Scope scope(Host());
  if (on && child != nullptr) {
    if (child == focused_ || !HasChild(child)) return;
    CVLWnd* old = focused_;
    focused_ = child;
    BringChildToTop(child);
    WindowRef newRef = Host() != nullptr ? Host()->Ref(child) : WindowRef{child, 0};
    if (old != nullptr && Live(old)) old->OnLostFocus(0);
    // The old one's handler may have destroyed the new one or moved focus.
    if ((Host() == nullptr || Host()->IsLive(newRef)) && focused_ == child) child->OnFocus(0);
    return;
  }
  if (on) {
    DropFocusedChild();
    return;
  }
  // Off only acts on the focused child. At index 0 there is no child below it, so it keeps the
  // focus; otherwise, for example from index 2, the focus goes to index 1, which moves to the top.
  if (child == nullptr || child != focused_) return;
  int32_t index = IndexOf(child);
  if (index <= 0) return;
  CVLWnd* next = children_.At<CVLWnd>(index - 1);
  focused_ = next;
  BringChildToTop(next);
  WindowRef nextRef = Host() != nullptr ? Host()->Ref(next) : WindowRef{next, 0};
  if (Live(child)) child->OnLostFocus(0);
  if ((Host() == nullptr || Host()->IsLive(nextRef)) && focused_ == next) next->OnFocus(0);
}

// The link is cleared before the event, so the handler sees no focused child.
void CVLFrame::DropFocusedChild() {
  CVLWnd* old = focused_;
  focused_ = nullptr;
  if (old != nullptr && Live(old)) old->OnLostFocus(0);
}

// The first window in the chain that takes keys decides the result: if it is hidden or disabled,
// the result is null and the search does not continue past it.
CVLWnd* CVLFrame::FindKeyboardTarget() {
  if (IsVisible() && TakesKeyboard()) return this;
  CVLWnd* child = focused_;
  // The chain is as deep as the frames are nested; bound it all the same.
  for (int depth = 0; child != nullptr && depth < 256; ++depth) {
    if (child->TakesKeyboard()) return child->IsVisible() && child->IsEnabled() ? child : nullptr;
    CVLFrame* frame = child->AsFrame();
    if (frame == nullptr || !child->IsContainer()) return nullptr;
    if (frame->IsVisible() && frame->TakesKeyboard()) return frame;
    child = frame->focused_;
  }
  return nullptr;
}

// Unlike the keyboard search, this one keeps going and returns the deepest match; it stops at the
// first window that refuses input.
CVLWnd* CVLFrame::FindHoverWheelTarget() const {
  CVLWnd* found = nullptr;
  CVLWnd* child = hover_;
  for (int depth = 0; child != nullptr && depth < 256; ++depth) {
    // A hidden or disabled frame may still name the child it last hovered.
    if (!child->AcceptsInput()) break;
    if (child->TakesHoverWheel()) found = child;
    CVLFrame* frame = child->AsFrame();
    if (frame == nullptr || !child->IsContainer()) break;
    child = frame->hover_;
  }
  return found;
}

// Puts the hovered and pressed children back to the normal visual state (disabled ones stay
// disabled). The hover chain is followed by recursion; the pressed chain is followed by this loop
// through next.
void CVLFrame::ResetChains() {
  CVLFrame* frame = this;
  for (int depth = 0; frame != nullptr && depth < 256; ++depth) {
    CVLFrame* next = nullptr;
    for (CVLWnd* child : {frame->hover_, frame->pressed_}) {
      if (child == nullptr) continue;
      if (child->VisualStateValue() != kStateDisabled) child->SetVisualState(kStateNormal);
      if (child->IsContainer() && child->AsFrame() != nullptr) {
        if (child == frame->hover_) {
          child->AsFrame()->ResetChains();
        } else {
          next = child->AsFrame();
        }
      }
    }
    frame = next;
  }
}

// A closed frame returns at once, so a handler that calls Close again does nothing. After each
// event, alive() checks whether a handler destroyed this frame before any member is touched.
void CVLFrame::Close() {
  if (closed_) return;
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  ResetChains();
  if (VisualStateValue() != kStateDisabled) SetVisualState(kStateNormal);
  closed_ = true;
  // With a fade-out time, the frame starts fading from its target alpha instead of being hidden at
  // once, so "onhide" is not raised here.
  if (FadeOutTime() > kAlphaEpsilon) {
    SetAlpha(TargetAlpha());
    SetFadeState(kFadingOut);
  } else {
    SetAlpha(0.0f);
    SetFadeState(kFadeSteady);
    SetVisibleFlag(false);
    OnHide(0);
    if (!alive()) return;
  }
  SetEnabled(false);
  SetVisualState(kStateDisabled);
  if (Parent() != nullptr) {
    Parent()->SetFocusChild(this, false);
    if (!alive()) return;
  }
  // Both links are copied and cleared before the "onmouseleave" events, so the handlers never see
  // them still set.
  CVLWnd* pressed = pressed_;
  CVLWnd* hover = hover_;
  pressed_ = hover_ = nullptr;
  if (pressed != nullptr && Live(pressed)) pressed->OnMouseLeave(0);
  if (!alive()) return;
  if (hover != nullptr && Live(hover)) hover->OnMouseLeave(0);
  if (!alive()) return;
  OnClose(0);
}

// Opening a frame that is already open only moves focus to it when asked.
void CVLFrame::Open(bool takeFocus) {
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  if (closed_) {
    closed_ = false;
    if (FadeInTime() > kAlphaEpsilon) {
      SetAlpha(0.0f);
      SetFadeState(kFadingIn);
    } else {
      SetAlpha(TargetAlpha());
      SetFadeState(kFadeSteady);
    }
    SetVisibleFlag(true);
    OnShow(0);
    if (!alive()) return;
    SetEnabled(true);
    SetVisualState(kStateNormal);
    if (takeFocus && Parent() != nullptr) {
      Parent()->SetFocusChild(this, true);
      if (!alive()) return;
    }
    OnOpen(0);
    return;
  }
  if (takeFocus && Parent() != nullptr) Parent()->SetFocusChild(this, true);
}

// The extent starts at the frame's origin plus 2. For example, with left 100, a visible child
// whose right edge is 250, and margin 10, the width is 250+10-100 = 160; with no counted children
// it is 2+10 = 12, but never below the minimum.
void CVLFrame::AutoAdjustSize(bool byWidth, bool byHeight) {
  if (!byWidth && !byHeight) return;
  const Rect& r = WindowRect();
  int32_t extentX = r.left + 2, extentY = r.top + 2;
  for (void* entry : children_) {
    auto* child = static_cast<CVLWnd*>(entry);
    if (!child->IsVisible()) continue;
    bool countsX = byWidth && !(child->Align() & kAlignRight);
    bool countsY = byHeight && !(child->Align() & kAlignBottom);
    if (!countsX && !countsY) continue;
    extentX = std::max(extentX, child->WindowRect().right);
    extentY = std::max(extentY, child->WindowRect().bottom);
  }
  int32_t width = std::max(extentX + sizeMargin_ - r.left, minWidth_);
  int32_t height = std::max(extentY + sizeMargin_ - r.top, minHeight_);
  if (byWidth && byHeight) {
    SetSize(width, height, false, false);
  } else if (byWidth) {
    SetWidth(width);
  } else {
    SetHeight(height);
  }
}

// Children that have an anchor target are skipped here.
void CVLFrame::LayoutChildren() {
  Scope scope(Host());
  // Handlers of "onresize" may change the list: re-read it at each step.
  for (int32_t i = 0; i < children_.count; ++i) {
    auto* child = children_.At<CVLWnd>(i);
    if (child->AnchorTarget() == nullptr) child->UpdateLayout();
  }
}

// The client rectangle follows the window rectangle before the children are laid out in it.
void CVLFrame::MoveTo(int32_t x, int32_t y) {
  CVLWnd::MoveTo(x, y);
  clientRect_ = WindowRect();
  LayoutChildren();
}

void CVLFrame::Resize(int32_t w, int32_t h) {
  CVLWnd::Resize(w, h);
  clientRect_ = WindowRect();
  LayoutChildren();
}

void CVLFrame::UpdateLayout() {
  Scope scope(Host());
  int32_t oldWidth = Width(), oldHeight = Height();
  LayoutSelf();
  // The client rectangle first: the children are laid out in it.
  clientRect_ = WindowRect();
  FinishLayout(oldWidth, oldHeight);
  LayoutChildren();
}

// A frame that is closed but still visible is hidden before preparation. The list is copied
// because "onload" handlers may change it, and a WindowRef per child lets destroyed ones be
// skipped.
void CVLFrame::PrepareResources(IUiResources* resources) {
  if (ResourcesPrepared()) return;
  Scope scope(Host());
  if (closed_ && IsVisible()) SetVisibleFlag(false);
  CVLWnd::PrepareResources(resources);
  std::vector<CVLWnd*> children(reinterpret_cast<CVLWnd**>(children_.begin()),
                                reinterpret_cast<CVLWnd**>(children_.end()));
  std::vector<WindowRef> refs;
  refs.reserve(children.size());
  for (CVLWnd* child : children) refs.push_back(Host() != nullptr ? Host()->Ref(child) : WindowRef{child, 0});
  for (size_t i = 0; i < children.size(); ++i) {
    // A handler of an earlier "onload" may have destroyed this one.
    if (Host() != nullptr && !Host()->IsLive(refs[i])) continue;
    children[i]->PrepareResources(resources);
    if (Host() != nullptr && !Host()->IsLive(refs[i])) continue;
    children[i]->OnLoad(0);
  }
}

// Only a container source carries the minimum size and margin; AsFrame needs the const_cast
// because it is not const.
void CVLFrame::CopyStyle(const CVLWnd* source) {
  if (source == nullptr) return;
  if (IsContainerTag(source->ClassTag())) {
    if (const CVLFrame* frame = const_cast<CVLWnd*>(source)->AsFrame()) {
      minWidth_ = frame->minWidth_;
      minHeight_ = frame->minHeight_;
      sizeMargin_ = frame->sizeMargin_;
    }
  }
  CVLWnd::CopyStyle(source);
}

void CVLFrame::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  CVLWnd::Draw(painter, dt);
  if (Host() != nullptr && !Host()->IsLive(self)) return;
  if (EffectiveAlpha() <= kAlphaEpsilon) return;
  // Dying children leave the list at once, and they stay in memory until
  // the scope ends, so the list can be walked by index.
  for (int32_t i = 0; i < children_.count; ++i) {
    auto* child = children_.At<CVLWnd>(i);
    if (!ShowsPage(child->Page())) continue;
    child->Draw(painter, dt);
    // "DrawText" runs only if the child is still at the same index after its own Draw, since a
    // handler may have taken it out of the list.
    if (i < children_.count && children_.data[i] == child) child->DrawText(painter, dt);
  }
}

// Embedded children, and everything under them, are not marked. Recursion stops past depth 256.
void CVLFrame::MarkChildrenDying(int32_t depth) {
  if (Host() == nullptr || depth > 256) return;
  for (void* entry : children_) {
    auto* child = static_cast<CVLWnd*>(entry);
    if (child->IsEmbedded()) continue;
    Host()->MarkDying(child);
    if (CVLFrame* frame = child->AsFrame()) frame->MarkChildrenDying(depth + 1);
  }
}

void CVLFrame::OnDying() {
  // The children go with the frame: every list forgets them now.
  MarkChildrenDying(0);
  CVLWnd::OnDying();
}

}  // namespace VL3D::UI
