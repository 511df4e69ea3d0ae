/*
 * Creates a script-requested control. CreateControl makes a window of the named widget class under
 * a parent frame, then styles, sizes, places and shows or hides it, and finally publishes it as a
 * script object. When adding or publishing fails, Discard takes the window out again.
 * MakeControlHooks hands the script side two callbacks: one finds a control's window through
 * CheckControl, and one creates. The create hook captures the manager by reference, so the manager
 * must outlive the hooks.
 */
#include "engine/script/host/control_creation.h"

#include "engine/script/bindings/self_check.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"
#include "engine/ui/layout/widget_factory.h"
#include "engine/ui/window/window.h"

namespace VL3D {
namespace {

// Takes a window that could not be published out of the UI again.
void Discard(UI::CVLUiHost& host, UI::CVLWnd* window) {
  // A window that already has a parent is freed through the parent, one the host still knows is
  // destroyed by the host, and anything else is deleted directly.
  if (UI::CVLFrame* parent = window->Parent()) {
    parent->FreeChild(window);
  } else if (host.IsLive(window)) {
    host.Destroy(window);
  } else {
    delete window;
  }
}

void ShowOrHide(UI::CVLWnd& window, bool visible) {
  // Containers open and close rather than merely show and hide.
  if (UI::CVLFrame* frame = window.AsFrame()) {
    if (visible) {
      frame->Open(false);
    } else {
      frame->Close();
    }
    return;
  }
  window.SetVisible(visible);
}

bool CreateControl(CVLPluginManager& manager, lua_State* L, const ControlSpec& spec) {
  UI::CVLFrame* parent = spec.parent != nullptr ? spec.parent->AsFrame() : nullptr;
  const UI::WidgetClass* widget = UI::FindWidgetClass(spec.classWord);
  // A parent that is not a frame, an unknown class word or a missing name fails before any window
  // is made, so nothing needs discarding.
  if (parent == nullptr || widget == nullptr || spec.name == nullptr) return false;
  UI::CVLUiHost& host = manager.UiHost();
  UI::CVLWnd* window = widget->create(&host);
  if (window == nullptr) return false;
  window->SetName(spec.name, parent);
  if (!parent->AddChild(window)) {
    Discard(host, window);
    return false;
  }
  if (spec.style != nullptr) {
    UI::CVLWnd* style = manager.FindControlByName(spec.style);
    // A style source that cannot be found, or that is the new window itself, is ignored.
    if (style != nullptr && style != window) window->CopyStyle(style);
  }
  // Horizontal and vertical alignment go through the same setter, one after the other.
  window->SetAlign(spec.horizontalAlign);
  window->SetAlign(spec.verticalAlign);
  window->SetSize(spec.width, spec.height, spec.widthPercent, spec.heightPercent);
  window->SetPosition(spec.x, spec.y, spec.xPercent, spec.yPercent);
  window->PrepareResources(manager.UiResources());
  window->UpdateLayout();
  window->SetEnabled(spec.enabled);
  window->SetVisualState(spec.enabled ? UI::kStateNormal : UI::kStateDisabled);
  // Showing raises events whose handlers may free the window.
  UI::WindowRef ref = host.Ref(window);
  ShowOrHide(*window, spec.visible);
  // If a show or open handler freed the window, the function returns false without touching the
  // pointer again.
  if (!host.IsLive(ref)) return false;
  // The name a '$' rewrote may be taken: the window is not kept unpublished.
  if (manager.PushControlObject(window) == 0) {
    Discard(host, window);
    return false;
  }
  // The object is fetched by the window's name, which may differ from spec.name after a '$'
  // rewrite.
  lua_getglobal(L, window->Name());
  return true;
}

}  // namespace

ScriptControlHooks MakeControlHooks(CVLPluginManager& manager) {
  ScriptControlHooks hooks;
  // Tag 0 accepts a window of any class.
  hooks.windowOf = [](lua_State* L, int index) { return CheckControl(L, index); };
  hooks.create = [&manager](lua_State* L, const ControlSpec& spec) {
    return CreateControl(manager, L, spec);
  };
  return hooks;
}

}  // namespace VL3D
