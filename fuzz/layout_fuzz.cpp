// Layout files, style sheets and module files from outside: any bytes are
// read into the UI of a started plug-in manager without a crash, and the UI
// they built is torn down again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/script/host/layout_host.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/layout/layout_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VL3D::CVLPluginManager* manager = [] {
    auto* m = new VL3D::CVLPluginManager();
    m->ResizeRoot(800, 600);
    m->Init();
    return m;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  // The same bytes serve as a layout, a style sheet and every module of a
  // chain (a module naming "m" loads itself until the depth cap).
  VL3D::CVLPluginLayoutHost host(
      *manager,
      [&text](const char*, std::string& bytes) -> HRESULT {
        bytes = text;
        return S_OK;
      },
      "pkg");
  VL3D::UI::LoadLayoutFile(host, "pkg\\ui.xml");
  VL3D::UI::LoadModuleFile(host, "pkg", "m");
  manager->ResetUI();
  return 0;
}
