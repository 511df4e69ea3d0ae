// Mouse, wheel, key and character routing of CVLFrame. Each step that raises
// an event re-checks, before it goes on, that this frame and the child it
// holds are still alive (a handler may have destroyed either).
#include "engine/ui/frame/frame.h"

namespace VL3D::UI {
namespace {

// Result for an event the frame does not take. Callers only compare results with S_OK (see
// OnLButtonDown), so any other value counts as a refusal.
constexpr HRESULT kFrameRefused = E_FAIL;

// Half-open test: left and top are inside, right and bottom are not. With left 10 and right 20, x
// = 19 is inside and x = 20 is outside.
bool Inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Pressed, hovered and focused children that fail this test lose the event, and the frame either
// drops them or handles the event itself.
bool Usable(const CVLWnd* window) {
  return window != nullptr && window->IsVisible() && window->IsEnabled();
}

}  // namespace

using Scope = CVLUiHost::DispatchScope;

// Moves are tried in this order, each step able to return: a drag of this frame, then the pressed
// child, then the capture window (root only), then the frame's own rectangle, and last the hover
// change. The shared state is touched only by a root frame with a host.
HRESULT CVLFrame::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  // Without a host the reference is never checked, because alive() returns true whenever Host() is
  // null.
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  UiSharedState* shared = IsRoot() && Host() != nullptr ? &Host()->Shared() : nullptr;

  // Drag: the offset moves by the distance from the last point, then the anchor moves to this
  // point. With dragX_ = 100 and x = 105, the offset grows by 5 and the next move is measured from
  // 105. An anchor of -1 means no drag.
  if (VisualStateValue() == kStatePressed && (flags & 1) != 0) {
    if (movable_ && Parent() != nullptr && dragX_ != -1) {
      SetOffset(XOffset() + (x - dragX_), YOffset() + (y - dragY_));
      dragX_ = x;
      dragY_ = y;
      if (!alive()) return S_OK;
    }
    return CVLWnd::OnMouseMove(flags, x, y);
  }

  // While the pressed child stays usable, it gets every move, even outside its own rectangle. A
  // pressed child that became unusable is dropped, and routing goes on.
  if (pressed_ != nullptr) {
    if (shared != nullptr) shared->mouseOverUi = true;
    if (Usable(pressed_)) return pressed_->OnMouseMove(flags, x, y);
    pressed_ = nullptr;
  }

  // While captureActive is set (by a press inside the capture window), every move goes to that
  // window. Otherwise its enter, move and leave are tracked with cursorOverCapture, and the first
  // move inside raises an enter instead of a move.
  if (shared != nullptr && shared->captureWindow != nullptr) {
    CVLWnd* capture = shared->captureWindow;
    if (shared->captureActive) {
      shared->mouseOverUi = true;
      return capture->OnMouseMove(flags, x, y);
    }
    if (Inside(capture->WindowRect(), x, y)) {
      shared->mouseOverUi = true;
      if (!shared->cursorOverCapture) {
        shared->cursorOverCapture = true;
        return capture->OnMouseEnter(flags, x, y);
      }
      return capture->OnMouseMove(flags, x, y);
    }
    // The flag is cleared before the leave handler runs, so a handler that moves the mouse back in
    // gets a fresh enter.
    shared->cursorOverCapture = false;
    capture->OnMouseLeave(0);
    if (!alive()) return S_OK;
  }

  // hover_ is cleared before the old child's leave handler runs, so that handler sees no hovered
  // child. The refusal lets the caller route the move elsewhere.
  if (!ContainsPoint(x, y)) {
    CVLWnd* old = hover_;
    hover_ = nullptr;
    if (old != nullptr && Live(old)) old->OnMouseLeave(0);
    if (shared != nullptr && alive()) shared->mouseOverUi = true;
    return kFrameRefused;
  }

  CVLWnd* child = ChildFromPoint(x, y);
  // Same child as on the last move: there is nothing to enter or leave.
  if (child == hover_) {
    if (child == nullptr) {
      if (shared != nullptr) shared->mouseOverUi = false;
      return CVLWnd::OnMouseMove(flags, x, y);
    }
    if (shared != nullptr) shared->mouseOverUi = true;
    if (Usable(child)) return child->OnMouseMove(flags, x, y);
    hover_ = nullptr;
    if (shared != nullptr) shared->mouseOverUi = false;
    return CVLWnd::OnMouseMove(flags, x, y);
  }

  // The old hovered child gets its leave, unless it is the pressed child, which keeps getting
  // moves and gets its leave on release. The new child then gets an enter, and gets a move only if
  // it, this frame and the hover link all survived the enter.
  CVLWnd* old = hover_;
  hover_ = nullptr;
  if (old != nullptr && old != pressed_ && Live(old)) old->OnMouseLeave(0);
  if (!alive()) return S_OK;
  if (child != nullptr && Usable(child) && LiveChild(child)) {
    hover_ = child;
    WindowRef ref = Host() != nullptr ? Host()->Ref(child) : WindowRef{child, 0};
    child->OnMouseEnter(flags, x, y);
    // "onmouseover" may have destroyed the child or this frame.
    if ((Host() == nullptr || Host()->IsLive(ref)) && alive() && hover_ == child) {
      child->OnMouseMove(flags, x, y);
    }
    return S_OK;
  }
  // No usable child under the point: the frame handles the move itself, and the pointer counts as
  // not over the UI.
  if (shared != nullptr) shared->mouseOverUi = false;
  return CVLWnd::OnMouseMove(flags, x, y);
}

// Both links are cleared before any handler runs. A child that is both hovered and pressed gets
// only one leave.
HRESULT CVLFrame::OnMouseLeave(uint32_t flags) {
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  CVLWnd* hover = hover_;
  CVLWnd* pressed = pressed_;
  hover_ = pressed_ = nullptr;
  if (hover != nullptr && Live(hover)) hover->OnMouseLeave(0);
  if (pressed != nullptr && pressed != hover && Live(pressed)) pressed->OnMouseLeave(0);
  if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  return CVLWnd::OnMouseLeave(flags);
}

// A press outside drops the focused child and is refused. Otherwise the parent focuses this frame
// first. On the root, a press inside the capture window goes to that window and starts
// captureActive, so later moves and the release go there too.
HRESULT CVLFrame::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  if (!ContainsPoint(x, y)) {
    DropFocusedChild();
    return kFrameRefused;
  }
  if (Parent() != nullptr) {
    Parent()->SetFocusChild(this, true);
    if (!alive()) return S_OK;
  }
  if (IsRoot() && Host() != nullptr) {
    UiSharedState& shared = Host()->Shared();
    if (shared.captureWindow != nullptr && Inside(shared.captureWindow->WindowRect(), x, y)) {
      shared.captureActive = true;
      return shared.captureWindow->OnLButtonDown(flags, x, y);
    }
  }
  // pressed_ is set before the child's handler runs, so moves raised meanwhile already route to
  // the child.
  CVLWnd* child = ChildFromPoint(x, y);
  if (child != nullptr && Usable(child)) {
    pressed_ = child;
    if (child->OnLButtonDown(flags, x, y) == S_OK) return S_OK;
    if (!alive()) return S_OK;
    // The child refused the press: it is the frame's own (it may be dragged).
    if (pressed_ == child) pressed_ = nullptr;
  }
  // The frame's own press: the focused child is dropped and the drag anchor is set at the press
  // point, which OnMouseMove uses while the frame is pressed. The result is S_OK whatever the base
  // handler returns.
  DropFocusedChild();
  if (!alive()) return S_OK;
  dragX_ = x;
  dragY_ = y;
  CVLWnd::OnLButtonDown(flags, x, y);
  return S_OK;
}

HRESULT CVLFrame::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  // The end of a frame drag. The anchors always go back to -1, so a drag only resumes after a new
  // press.
  if (VisualStateValue() == kStatePressed && dragX_ != -1) {
    dragX_ = dragY_ = -1;
    return CVLWnd::OnLButtonUp(flags, x, y);
  }
  dragX_ = dragY_ = -1;
  if (IsRoot() && Host() != nullptr) {
    UiSharedState& shared = Host()->Shared();
    if (shared.captureActive && shared.captureWindow != nullptr) {
      // Cleared before forwarding, so the capture window's own handler already sees moves routed
      // by enter and leave again.
      shared.captureActive = false;
      return shared.captureWindow->OnLButtonUp(flags, x, y);
    }
  }
  // The pressed child gets the release wherever the pointer is. It gets the leave here, because
  // the hover change skipped it while it was pressed.
  CVLWnd* pressed = pressed_;
  if (pressed != nullptr && Usable(pressed)) {
    pressed_ = nullptr;
    WindowRef ref = Host() != nullptr ? Host()->Ref(pressed) : WindowRef{pressed, 0};
    pressed->OnLButtonUp(flags, x, y);
    // Released outside: the child is no longer under the mouse.
    bool live = Host() == nullptr || Host()->IsLive(ref);
    if (live && !Inside(pressed->WindowRect(), x, y)) pressed->OnMouseLeave(0);
    return S_OK;
  }
  pressed_ = nullptr;
  return CVLWnd::OnLButtonUp(flags, x, y);
}

// Unlike a press, a double-click goes to the child under the point before the capture window.
HRESULT CVLFrame::OnDblClick(uint32_t flags, int32_t x, int32_t y) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  if (ContainsPoint(x, y)) {
    CVLWnd* child = ChildFromPoint(x, y);
    if (child != nullptr) return child->OnDblClick(flags, x, y);
  }
  if (IsRoot() && Host() != nullptr) {
    CVLWnd* capture = Host()->Shared().captureWindow;
    if (capture != nullptr && Inside(capture->WindowRect(), x, y)) return capture->OnDblClick(flags, x, y);
  }
  return CVLWnd::OnDblClick(flags, x, y);
}

// Right presses keep no pressed child. A press on the frame's empty area drops the focused child.
HRESULT CVLFrame::OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  if (ContainsPoint(x, y)) {
    CVLWnd* child = ChildFromPoint(x, y);
    if (child != nullptr) return child->OnRButtonDown(flags, x, y);
    DropFocusedChild();
    if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  }
  return CVLWnd::OnRButtonDown(flags, x, y);
}

HRESULT CVLFrame::OnRButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  if (ContainsPoint(x, y)) {
    CVLWnd* child = ChildFromPoint(x, y);
    if (child != nullptr) return child->OnRButtonUp(flags, x, y);
  }
  return CVLWnd::OnRButtonUp(flags, x, y);
}

// The frame's own wheel handler runs first. Then the hover wheel target takes the wheel, and only
// without one does the focused child get it. The result is S_OK whatever the children return.
HRESULT CVLFrame::OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  CVLWnd::OnMouseWheel(flags, x, y, delta);
  if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  // A window that asked for the wheel on hover takes it from under the
  // pointer; the focus, and with it the keys, stays where it was.
  if (CVLWnd* pointed = FindHoverWheelTarget()) return pointed->OnMouseWheel(flags, x, y, delta);
  if (Usable(focused_)) return focused_->OnMouseWheel(flags, x, y, delta);
  return S_OK;
}

// kind 0 is key down, 1 is key up, and any other value is a character. Keys go to a usable focused
// child, else to the base handler. OnChar widens its char16_t into key, so the cast back here
// returns the same unit.
HRESULT CVLFrame::RouteKey(int32_t kind, uint32_t flags, uint32_t key, uint32_t word) {
  if (!TakesMouse()) return kFrameRefused;
  Scope scope(Host());
  CVLWnd* target = Usable(focused_) ? focused_ : nullptr;
  switch (kind) {
    case 0:
      return target ? target->OnKeyDown(flags, key, word) : CVLWnd::OnKeyDown(flags, key, word);
    case 1:
      return target ? target->OnKeyUp(flags, key, word) : CVLWnd::OnKeyUp(flags, key, word);
    default:
      return target ? target->OnChar(flags, static_cast<char16_t>(key), word)
                    : CVLWnd::OnChar(flags, static_cast<char16_t>(key), word);
  }
}

HRESULT CVLFrame::OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) {
  return RouteKey(0, flags, key, word);
}

HRESULT CVLFrame::OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) {
  return RouteKey(1, flags, key, word);
}

HRESULT CVLFrame::OnChar(uint32_t flags, char16_t unit, uint32_t word) {
  return RouteKey(2, flags, unit, word);
}

// The focused child is dropped first, and the base handler runs only if this frame survived that.
HRESULT CVLFrame::OnLostFocus(uint32_t word) {
  Scope scope(Host());
  WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  DropFocusedChild();
  if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  return CVLWnd::OnLostFocus(word);
}

}  // namespace VL3D::UI
