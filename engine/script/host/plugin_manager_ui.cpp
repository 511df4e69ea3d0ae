// The manager's side of the UI toolkit: root frames, drawing, input delivery,
// timers, scrolling, tool tips and the lists that forget dying windows.
#include "engine/script/host/control_lists.h"
#include "engine/script/host/plugin.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/class_tags.h"
#include "platform/window/win_messages.h"

#include <cstring>
#include <vector>

namespace VL3D {

namespace win = platform::window;
using UI::CVLFrame;
using UI::CVLWnd;

void CVLPluginManager::HandleInputMessage(const platform::ThreadMessage& message) {
  switch (message.message) {
    case win::WM_MOUSEMOVE:
      if (mouseInputOn_ && mouseMoveForwarding_) ForwardToRootFrame(message);
      break;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
      if (!mouseInputOn_) break;
      ForwardMouseButton(message);
      break;
    case win::WM_RBUTTONDOWN:
      if (!mouseInputOn_) break;
      // A right drag that starts outside every window turns the camera: the
      // UI sees no mouse moves until the button is released. One that starts
      // on a window is the window's: its moves and release reach it.
      mouseMoveForwarding_ = ForwardMouseButton(message);
      break;
    case win::WM_RBUTTONUP:
      if (!mouseInputOn_) break;
      if (!mouseMoveForwarding_) {
        mouseMoveForwarding_ = true;  // the release that ends such a drag is swallowed
        break;
      }
      ForwardMouseButton(message);
      break;
    case win::WM_MOUSEWHEEL:
      // Its point is on the screen, not in the window: the scene asks at
      // the wheel record's own point whether the UI lies there.
      if (mouseInputOn_) ForwardToRootFrame(message);
      break;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
      if (keyboardTargetPresent_) ForwardToRootFrame(message);
      break;
    default:
      HandleDialogAnswer(message);  // other messages are ignored there
      break;
  }
}

bool CVLPluginManager::ForwardMouseButton(const platform::ThreadMessage& message) {
  auto lParam = static_cast<uint32_t>(message.lParam);
  auto x = static_cast<int32_t>(static_cast<int16_t>(lParam & 0xFFFF));
  auto y = static_cast<int32_t>(static_cast<int16_t>(lParam >> 16));
  // Where the message lands is decided before the UI handles it: a click
  // may close the window it lands on.
  const bool overUi = MouseOverUiAt(x, y);
  const bool onWindow = WindowTakesMouseAt(x, y);
  ForwardToRootFrame(message);
  uiHoldsMouse_ = RootFrameHasCapture();
  if (overUi || uiHoldsMouse_) uiTookMouseSinceTick_ = true;
  return onWindow || uiHoldsMouse_;
}

bool CVLPluginManager::MouseOverUiAt(int32_t x, int32_t y) const {
  if (rootFrame_ == nullptr || !rootFrame_->IsVisible()) return false;
  return !rootFrame_->ContainsPoint(x, y) || WindowTakesMouseAt(x, y);
}

bool CVLPluginManager::WindowTakesMouseAt(int32_t x, int32_t y) const {
  if (rootFrame_ == nullptr || !rootFrame_->IsVisible()) return false;
  if (RootFrameHasCapture()) return true;
  const UI::UiSharedState& shared = uiHost_.Shared();
  if (shared.captureActive) return true;
  if (shared.captureWindow != nullptr) {
    const UI::Rect& r = shared.captureWindow->WindowRect();
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return rootFrame_->ChildFromPoint(x, y) != nullptr;
}

void CVLPluginManager::SetUiDrawing(UI::IUiPainter* painter, UI::IUiResources* resources) {
  painter_ = painter;
  uiResources_ = resources;
  uiHost_.SetResources(resources);
}

void CVLPluginManager::RenderUI(float dt) {
  if (rootFrame_ == nullptr || painter_ == nullptr) return;
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  rootFrame_->PrepareResources(uiResources_);
  rootFrame_->Draw(*painter_, dt);
  CVLWnd* tip = activeToolTip_;
  if (tip == nullptr || !tip->IsVisible()) return;
  tip->PrepareResources(uiResources_);
  if (activeToolTip_ != tip) return;
  tip->Draw(*painter_, dt);
  // A handler run by the draw (the end of a fade) may have taken it away.
  if (activeToolTip_ != tip) return;
  tip->DrawText(*painter_, dt);
  if (toolTipDisplayTime_ <= UI::kAlphaEpsilon) return;
  toolTipShownTime_ += dt;
  if (toolTipShownTime_ <= toolTipDisplayTime_) return;
  toolTipShownTime_ = 0.0f;
  toolTipDisplayTime_ = 0.0f;
  tip->SetTextW(nullptr, false);
  if (tip->FadeOutTime() > UI::kAlphaEpsilon) {
    tip->SetAlpha(tip->TargetAlpha());
    tip->SetFadeState(UI::kFadingOut);
  } else {
    tip->FinishFadeOut();
  }
}

void CVLPluginManager::ResizeRoot(int32_t width, int32_t height) {
  rootWidth_ = width;
  rootHeight_ = height;
  if (width <= 0 || height <= 0) return;
  for (CVLFrame* frame : {rootFrame_, styleFrame_}) {
    if (frame == nullptr) continue;
    frame->SetPosition(0, 0, false, false);
    frame->SetSize(width, height, false, false);
  }
}

void CVLPluginManager::CreateRootFrames() {
  rootFrame_ = new CVLFrame(&uiHost_);
  styleFrame_ = new CVLFrame(&uiHost_);
  rootFrame_->SetParent(nullptr);
  styleFrame_->SetParent(nullptr);
  activeToolTip_ = nullptr;
  // Windows made without a host name belong to this UI.
  UI::CVLUiHost::SetDefault(&uiHost_);
}

void CVLPluginManager::OpenRootFrames() {
  rootFrame_->SetVisibleFlag(true);
  rootFrame_->SetEnabled(true);
  rootFrame_->SetFadeState(UI::kFadeSteady);
  rootFrame_->SetAlpha(1.0f);
  rootFrame_->SetTargetAlpha(1.0f);
  rootFrame_->Open(false);
  rootFrame_->SetName("UIParent");
  PushControlObject(rootFrame_);
  styleFrame_->SetVisibleFlag(false);
  styleFrame_->SetEnabled(true);
  styleFrame_->SetFadeState(UI::kFadeSteady);
  styleFrame_->SetAlpha(1.0f);
  ResizeRoot(rootWidth_, rootHeight_);
}

void CVLPluginManager::DestroyRootFrames() {
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  uiHost_.Destroy(rootFrame_);
  uiHost_.Destroy(styleFrame_);
  rootFrame_ = nullptr;
  styleFrame_ = nullptr;
}

void CVLPluginManager::ResetWindows() {
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  if (rootFrame_ != nullptr) {
    // The focused window loses the focus before the windows go.
    rootFrame_->SetFocusChild(nullptr, true);
    // Until plug-ins own the windows their layouts made, the root frame's
    // children go with the UI here.
    if (rootFrame_ != nullptr) rootFrame_->RemoveAllChild();
  }
  if (styleFrame_ != nullptr) styleFrame_->RemoveAllChild();
  UI::UiSharedState& shared = uiHost_.Shared();
  shared.captureWindow = nullptr;
  shared.captureActive = false;
  shared.cursorOverCapture = false;
  uiHoldsMouse_ = false;
  activeToolTip_ = nullptr;
  // The tool tips go with the styles they were read with.
  std::vector<CVLWnd*> tips(reinterpret_cast<CVLWnd**>(toolTips_.begin()),
                            reinterpret_cast<CVLWnd**>(toolTips_.end()));
  PtrArrayClear(toolTips_);
  for (CVLWnd* tip : tips) uiHost_.Destroy(tip);
  PtrArrayClear(timerList_);
  PtrArrayClear(richViewQueue_);
}

void CVLPluginManager::ResetToolTipTiming() {
  toolTipShownTime_ = 0.0f;
  toolTipDisplayTime_ = 0.0f;
}

bool CVLPluginManager::RootFrameHasKeyboardTarget() const {
  return rootFrame_ != nullptr && rootFrame_->FindKeyboardTarget() != nullptr;
}

bool CVLPluginManager::RootFrameHasCapture() const {
  return rootFrame_ != nullptr && rootFrame_->PressedChild() != nullptr;
}

void CVLPluginManager::ForwardToRootFrame(const platform::ThreadMessage& message) {
  if (rootFrame_ == nullptr) return;
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  auto flags = static_cast<uint32_t>(message.wParam);
  auto lParam = static_cast<uint32_t>(message.lParam);
  auto x = static_cast<int32_t>(static_cast<int16_t>(lParam & 0xFFFF));
  auto y = static_cast<int32_t>(static_cast<int16_t>(lParam >> 16));
  switch (message.message) {
    case win::WM_MOUSEMOVE:
      rootFrame_->OnMouseMove(flags, x, y);
      break;
    case win::WM_LBUTTONDOWN:
      rootFrame_->OnLButtonDown(flags, x, y);
      break;
    case win::WM_LBUTTONUP:
      rootFrame_->OnLButtonUp(flags, x, y);
      break;
    case win::WM_LBUTTONDBLCLK:
      rootFrame_->OnDblClick(flags, x, y);
      break;
    case win::WM_RBUTTONDOWN:
      rootFrame_->OnRButtonDown(flags, x, y);
      break;
    case win::WM_RBUTTONUP:
      rootFrame_->OnRButtonUp(flags, x, y);
      break;
    case win::WM_MOUSEWHEEL:
      rootFrame_->OnMouseWheel(flags, x, y,
                               static_cast<int16_t>(static_cast<uint32_t>(message.wParam) >> 16));
      break;
    // Keys and characters: (lParam, wParam, low half of lParam).
    case win::WM_KEYDOWN:
      rootFrame_->OnKeyDown(lParam, flags, lParam & 0xFFFF);
      break;
    case win::WM_KEYUP:
      rootFrame_->OnKeyUp(lParam, flags, lParam & 0xFFFF);
      break;
    case win::WM_CHAR:
      rootFrame_->OnChar(lParam, static_cast<char16_t>(flags), lParam & 0xFFFF);
      break;
    default:
      break;
  }
}

void CVLPluginManager::ApplyScrollRequest() {
  // The scroll bar whose held arrow came due in the last draw steps once,
  // when it still lives; the request is cleared either way.
  UI::RunScrollBarRepeat(uiHost_);
}

void CVLPluginManager::RunRichViewLayouts() {
  if (richViewQueue_.count == 0) return;
  // The queue is taken first: a layout's handlers may queue or free views.
  std::vector<UI::WindowRef> queued;
  for (void* entry : richViewQueue_) queued.push_back(uiHost_.Ref(static_cast<CVLWnd*>(entry)));
  PtrArrayClear(richViewQueue_);
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  for (const UI::WindowRef& ref : queued) {
    if (!uiHost_.IsLive(ref) || ref.window->ClassTag() != UI::kTagRichView) continue;
    static_cast<UI::CVLRichView*>(ref.window)->UpdateContentLayout();
  }
}

void CVLPluginManager::OnRichLink(CVLWnd&, const char* link, const char* extra, bool isCommand, int32_t group,
                                  int32_t x, int32_t y) {
  HandleLinkClick(link, extra, isCommand, group, x, y);
}

void CVLPluginManager::QueueRichLayout(CVLWnd& view) {
  if (view.ClassTag() == UI::kTagRichView) QueueRichViewLayout(static_cast<UI::CVLRichView*>(&view));
}

CVLWnd* CVLPluginManager::FindControlByName(const char* name) const {
  if (name == nullptr || styleFrame_ == nullptr) return nullptr;
  for (int32_t i = 0; i < styleFrame_->ChildCount(); ++i) {
    CVLWnd* child = styleFrame_->GetChildByIndex(i);
    if (child->Name() == name || std::strcmp(child->Name(), name) == 0) return child;
  }
  return nullptr;
}

bool CVLPluginManager::AddFrame(CVLWnd* tip) {
  if (tip == nullptr) return false;
  for (void* entry : toolTips_) {
    if (std::strcmp(static_cast<CVLWnd*>(entry)->Name(), tip->Name()) == 0) return false;
  }
  tip->SetParent(rootFrame_);
  return PtrArrayAppend(toolTips_, tip);
}

void CVLPluginManager::ActivateToolTip(CVLWnd* tip, float displayTime) {
  if (tip != nullptr && !uiHost_.IsLive(tip)) return;
  activeToolTip_ = tip;
  toolTipShownTime_ = 0.0f;
  toolTipDisplayTime_ = displayTime;
}

void CVLPluginManager::DeactivateToolTip() {
  activeToolTip_ = nullptr;
  ResetToolTipTiming();
}

void CVLPluginManager::OnWindowEvent(CVLWnd& window, int32_t event, const UI::WindowEventArgs& args) {
  // The hook sees the event first: the handler may free the window.
  if (windowEventHook_) windowEventHook_(window, event, args);
  FireControlEvent(&window, event, args);
}

void CVLPluginManager::OnWindowDying(CVLWnd& window) {
  // Every list the manager keeps forgets the window. The offscreen and
  // rich-view lists hold the derived controls, whose address is the
  // window's (single inheritance from CVLWnd).
  void* pointer = &window;
  RemoveFromList(renderToTextures_, pointer);
  RemoveFromList(renderToScenes_, pointer);
  RemoveFromList(richViewQueue_, pointer);
  RemoveFromList(toolTips_, pointer);
  while (RemoveFromList(timerList_, pointer)) {
  }
  if (activeToolTip_ == pointer) DeactivateToolTip();
  for (int32_t i = 0; i < plugins_.count; ++i) plugins_.At<CVLPlugin>(i)->ForgetControl(&window);
  UnregisterControl(&window);
  if (rootFrame_ == pointer) rootFrame_ = nullptr;
  if (styleFrame_ == pointer) styleFrame_ = nullptr;
}

}  // namespace VL3D
