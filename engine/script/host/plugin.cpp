/*
 * Keeps the windows a plug-in owns in a PtrArray. AddControl appends, and ForgetControl drops
 * every copy of a dying window. Reset empties the list before asking the manager to destroy each
 * window.
 */
#include "engine/script/host/plugin.h"

#include <vector>

#include "engine/script/host/plugin_manager.h"
#include "engine/ui/frame/frame.h"

namespace VL3D {

CVLPlugin::CVLPlugin(CVLPluginManager* owner) : manager(owner) {
  PtrArrayInit(windows_);
}

CVLPlugin::~CVLPlugin() {
  Reset();
}

void CVLPlugin::Reset() {
  // A copy: each destruction makes the manager forget the window in every
  // plug-in's list, this one included.
  std::vector<UI::CVLWnd*> windows(reinterpret_cast<UI::CVLWnd**>(windows_.begin()),
                                   reinterpret_cast<UI::CVLWnd**>(windows_.end()));
  // Emptied first, so the forgetting each destruction triggers finds nothing left in this list.
  PtrArrayClear(windows_);
  // Without a manager the windows are only dropped from the list, not destroyed.
  if (manager == nullptr) return;
  for (UI::CVLWnd* window : windows) manager->DestroyPluginWindow(window);
}

void CVLPlugin::AddControl(UI::CVLWnd* window) {
  if (window != nullptr) PtrArrayAppend(windows_, window);
}

void CVLPlugin::ForgetControl(UI::CVLWnd* window) {
  for (int32_t i = 0; i < windows_.count;) {
    if (windows_.data[i] == window) {
      for (int32_t j = i + 1; j < windows_.count; ++j) windows_.data[j - 1] = windows_.data[j];
      --windows_.count;
    } else {
      ++i;
    }
  }
  if (rootWindow != nullptr && static_cast<UI::CVLWnd*>(rootWindow) == window) rootWindow = nullptr;
}

}  // namespace VL3D
