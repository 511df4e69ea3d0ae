// The manager's side of the UI toolkit: root frames, drawing, input delivery,
// timers, scrolling and rich-view layout. The flags and the order of calls
// live here; the window work itself is added with the frame and widget
// classes.
#include "engine/script/host/plugin_manager.h"
#include "platform/window/win_messages.h"

namespace VL3D {

namespace win = platform::window;

void CVLPluginManager::HandleInputMessage(const platform::ThreadMessage& message) {
  switch (message.message) {
    case win::WM_MOUSEMOVE:
      if (mouseInputOn_ && mouseMoveForwarding_) ForwardToRootFrame(message);
      break;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
      if (!mouseInputOn_) break;
      ForwardToRootFrame(message);
      uiHoldsMouse_ = RootFrameHasCapture();
      break;
    case win::WM_RBUTTONDOWN:
      if (!mouseInputOn_) break;
      ForwardToRootFrame(message);
      // A right drag that starts outside every window turns the camera: the
      // UI sees no mouse moves until the button is released.
      uiHoldsMouse_ = RootFrameHasCapture();
      mouseMoveForwarding_ = uiHoldsMouse_;
      break;
    case win::WM_RBUTTONUP:
      if (!mouseInputOn_) break;
      if (!mouseMoveForwarding_) {
        mouseMoveForwarding_ = true;  // the release that ends such a drag is swallowed
        break;
      }
      ForwardToRootFrame(message);
      uiHoldsMouse_ = RootFrameHasCapture();
      break;
    case win::WM_MOUSEWHEEL:
      if (mouseInputOn_) ForwardToRootFrame(message);
      break;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
      if (keyboardTargetPresent_) ForwardToRootFrame(message);
      break;
    default:
      // The file and colour dialog answers join here with the request
      // callbacks; other messages are ignored.
      break;
  }
}

void CVLPluginManager::RenderUI(float dt) {
  // Draws the root frame, then the active tool-tip and runs its display time.
}

void CVLPluginManager::RenderOffscreenControls() {
  if (renderToTextures_.count == 0 && renderToScenes_.count == 0) return;
  // Keeps the device's render target 0 and depth surface, renders every
  // render-to-texture control, then updates and renders every render-to-scene
  // control, and puts the kept surfaces back.
}

void CVLPluginManager::ResizeRoot(int32_t width, int32_t height) {
  rootWidth_ = width;
  rootHeight_ = height;
  // Once the frames exist: "UIParent" gets the rectangle and client rectangle
  // (0, 0, width, height) and lays its children out again; the style frame
  // gets the same rectangle.
}

void CVLPluginManager::CreateRootFrames() {
  // Creates "UIParent" and the style frame (both without a parent).
}

void CVLPluginManager::OpenRootFrames() {
  // Root frame: visible, enabled, steady, alpha 1, opened, named "UIParent",
  // published to scripts, sized to RootWidth x RootHeight. Style frame: hidden,
  // enabled, steady, alpha 1, the same rectangle.
}

void CVLPluginManager::DestroyRootFrames() {
  rootFrame_ = nullptr;
  styleFrame_ = nullptr;
}

void CVLPluginManager::ResetWindows() {
  // Clears the scroll request; empties the root frame's child list; drops the
  // focus window (OnLostFocus); deletes the style frame's children and every
  // plug-in; clears focus, capture and hover; empties the timer list.
  PtrArrayClear(richViewQueue_);
}

void CVLPluginManager::ResetToolTipTiming() {}

bool CVLPluginManager::RootFrameHasKeyboardTarget() const {
  return false;
}

bool CVLPluginManager::RootFrameHasCapture() const {
  return false;
}

void CVLPluginManager::ForwardToRootFrame(const platform::ThreadMessage& message) {
  // Mouse messages: x and y are the signed low and high halves of lParam, the
  // wheel delta the signed high half of wParam. Keys and characters go as
  // (lParam, wParam, low half of lParam).
}

void CVLPluginManager::RunTimerHandlers(float dt) {
  // Collects the controls named in the "TICK" event table first, then calls
  // each one's "ontimer" handler with dt, so handlers may switch timers.
}

void CVLPluginManager::ApplyScrollRequest() {
  // The pending control (set by the scroll bar) moves to NextScrollPosition of
  // its position, step, direction and item count; when that gives a new
  // position the control stores it and gets OnScroll. The request is cleared.
}

void CVLPluginManager::RunRichViewLayouts() {
  // Each queued view's UpdateContentLayout runs here, then the queue is
  // emptied with its storage back to the initial capacity.
}

void CVLPluginManager::DeliverHttpResults() {}

void CVLPluginManager::DeliverImageResults() {}

}  // namespace VL3D
