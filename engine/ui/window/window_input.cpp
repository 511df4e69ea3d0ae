// The input operations of CVLWnd: each passes the gate, changes the visual
// state and raises its event. Every operation holds a dispatch scope, so a
// handler that destroys the window leaves it in memory until the operation
// has returned.
#include "engine/core/code_page.h"
#include "engine/ui/window/window.h"
#include "platform/text/codepage.h"

namespace VL3D::UI {
namespace {
// Returned when the gate refuses an operation, and by a left press on a window without autofocus.
constexpr HRESULT kRefused = E_ABORT;
}

using Scope = CVLUiHost::DispatchScope;

// Gated operations return before the scope opens, so a refused operation never triggers freeing.
HRESULT CVLWnd::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  Scope scope(host_);
  // Only a type in [0, kCursorTypeCount) is written; any other value leaves the previous cursor id
  // in place.
  if (host_ != nullptr && cursorType_ >= 0 && cursorType_ < kCursorTypeCount) {
    host_->Shared().cursorId = cursorType_;
  }
  Raise(kEventMouseMove, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  return S_OK;
}

HRESULT CVLWnd::OnMouseEnter(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  Scope scope(host_);
  visualState_ = kStateHover;
  Raise(kEventMouseOver, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  return S_OK;
}

HRESULT CVLWnd::OnMouseLeave(uint32_t flags) {
  if (!AcceptsInput()) return kRefused;
  Scope scope(host_);
  visualState_ = kStateNormal;
  Raise(kEventMouseLeave, WindowEventArgs{}.Int(flags));
  return S_OK;
}

// The pressed state is set before the autofocus check, so a window without autofocus looks pressed
// yet raises nothing and returns kRefused.
HRESULT CVLWnd::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  Scope scope(host_);
  visualState_ = kStatePressed;
  if (!autofocus_) return kRefused;
  Raise(kEventLButtonDown, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  return S_OK;
}

HRESULT CVLWnd::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  Scope scope(host_);
  // A click needs a press that started here, autofocus, and a release inside rect_ with the right
  // and bottom edges excluded. Example: for left 10 and right 50, x = 50 gives no click.
  bool click = visualState_ == kStatePressed && autofocus_ && x >= rect_.left && x < rect_.right &&
               y >= rect_.top && y < rect_.bottom;
  visualState_ = kStateHover;
  // Unlike the press, a release without autofocus or host still succeeds, after the hover state is
  // set.
  if (!autofocus_ || host_ == nullptr) return S_OK;
  // Taken before the handler runs: the generation lets the check below tell this window from a new
  // one at the same address.
  WindowRef self = host_->Ref(this);
  Raise(kEventLButtonUp, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  // A handler that destroyed the window ends the release here.
  if (click && host_->IsLive(self)) OnClick(flags, x, y);
  return S_OK;
}

// Opens no scope of its own. When called from OnLButtonUp it runs inside that operation's scope.
HRESULT CVLWnd::OnClick(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  if (autofocus_) Raise(kEventClick, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  return S_OK;
}

HRESULT CVLWnd::OnDblClick(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  if (autofocus_) Raise(kEventDbClick, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  return S_OK;
}

// Unlike the release, the press neither opens a scope nor changes the visual state.
HRESULT CVLWnd::OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventRButtonDown, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  return S_OK;
}

HRESULT CVLWnd::OnRButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!AcceptsInput()) return kRefused;
  Scope scope(host_);
  visualState_ = kStateHover;
  Raise(kEventRButtonUp, WindowEventArgs{}.Int(flags).Int(x).Int(y));
  return S_OK;
}

HRESULT CVLWnd::OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventMouseWheel, WindowEventArgs{}.Int(flags).Int(x).Int(y).Int(delta));
  return S_OK;
}

HRESULT CVLWnd::OnScroll(int32_t position) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventScroll, WindowEventArgs{}.Int(position));
  return S_OK;
}

// Gated on enabled_ alone rather than AcceptsInput.
HRESULT CVLWnd::OnChange(int32_t word) {
  if (!enabled_) return kRefused;
  Raise(kEventChange, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnSelChange(int32_t index) {
  if (!enabled_) return kRefused;
  Raise(kEventSelChange, WindowEventArgs{}.Int(index));
  return S_OK;
}

// The single UTF-16 unit is converted to the GBK code page. The result is cut to at most 4 bytes
// before being raised as text.
HRESULT CVLWnd::OnChar(uint32_t flags, char16_t unit, uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  std::string text = platform::text::Utf16ToGbk(std::u16string_view(&unit, 1));
  if (text.size() > 4) text.resize(4);
  Raise(kEventChar, WindowEventArgs{}.Int(flags).Text(text.c_str()).Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventKeyUp, WindowEventArgs{}.Int(flags).Int(key).Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  Scope scope(host_);
  // For key 13, OnEnter raises its event before the key-down event. If that handler destroyed the
  // window, the key-down event is skipped. Without a host the ref stays empty and the liveness
  // check is skipped.
  if (key == 13) {
    WindowRef self = host_ != nullptr ? host_->Ref(this) : WindowRef{};
    OnEnter(flags);
    if (host_ != nullptr && !host_->IsLive(self)) return S_OK;
  }
  Raise(kEventKeyDown, WindowEventArgs{}.Int(flags).Int(key).Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnEnter(uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventEnter, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnFocus(uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventFocus, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnLostFocus(uint32_t word) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventLostFocus, WindowEventArgs{}.Int(word));
  return S_OK;
}

// This and the lifecycle events below pass no input gate, so they are raised whether or not the
// window accepts input.
HRESULT CVLWnd::OnClose(uint32_t word) {
  Raise(kEventClose, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnOpen(uint32_t word) {
  Raise(kEventOpen, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnShow(uint32_t word) {
  Raise(kEventShow, WindowEventArgs{}.Int(word));
  return S_OK;
}

// Clears any hover or pressed look, so a window shown again starts in the normal state.
HRESULT CVLWnd::OnHide(uint32_t word) {
  visualState_ = kStateNormal;
  Raise(kEventHide, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnLoad(uint32_t word) {
  Raise(kEventLoad, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnUnload(uint32_t word) {
  Raise(kEventUnload, WindowEventArgs{}.Int(word));
  return S_OK;
}

HRESULT CVLWnd::OnCheck(int32_t checked) {
  if (!AcceptsInput()) return kRefused;
  Raise(kEventCheck, WindowEventArgs{}.Int(checked));
  return S_OK;
}

// Arguments are new size then old size, in that order.
HRESULT CVLWnd::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  Raise(kEventResize, WindowEventArgs{}.Int(newWidth).Int(newHeight).Int(oldWidth).Int(oldHeight));
  return S_OK;
}

}  // namespace VL3D::UI
