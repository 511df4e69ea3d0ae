#include "engine/script/host/plugin.h"

#include "engine/script/host/plugin_manager.h"

namespace VL3D {

CVLPlugin::CVLPlugin(CVLPluginManager* owner) : manager(owner) {
  PtrArrayInit(windows_);
}

CVLPlugin::~CVLPlugin() {
  Reset();
}

void CVLPlugin::Reset() {
  for (int32_t i = 0; i < windows_.count; ++i) {
    if (manager != nullptr) manager->DestroyPluginWindow(windows_.At<UI::CVLWnd>(i));
  }
  PtrArrayClear(windows_);
}

void CVLPlugin::AddControl(UI::CVLWnd* window) {
  if (window != nullptr) PtrArrayAppend(windows_, window);
}

}  // namespace VL3D
