#include "engine/script/host/layout_host.h"

#include "engine/script/host/plugin_manager.h"

namespace VL3D {

CVLPluginLayoutHost::CVLPluginLayoutHost(CVLPluginManager& manager, ScriptFileReader reader,
                                         std::string packageFolder)
    : manager_(manager), reader_(std::move(reader)), packageFolder_(std::move(packageFolder)) {}

bool CVLPluginLayoutHost::ReadFile(const char* path, std::string& bytes) {
  // The file layer mixes system error numbers with result codes: only 0 is
  // success.
  return reader_ && reader_(path, bytes) == S_OK;
}

UI::CVLUiHost* CVLPluginLayoutHost::UiHost() {
  return &manager_.UiHost();
}
UI::CVLFrame* CVLPluginLayoutHost::RootFrame() {
  return manager_.RootFrame();
}
UI::CVLFrame* CVLPluginLayoutHost::StyleFrame() {
  return manager_.StyleFrame();
}

bool CVLPluginLayoutHost::PublishControl(UI::CVLWnd* window) {
  return manager_.PushControlObject(window) == 1;
}

UI::CVLWnd* CVLPluginLayoutHost::FindControl(const char* name) {
  return manager_.GetControlByGlobalName(name);
}
UI::CVLWnd* CVLPluginLayoutHost::FindStyle(const char* name) {
  return manager_.FindControlByName(name);
}

void CVLPluginLayoutHost::CompileHandler(UI::CVLWnd* window, int32_t event, const char* eventName,
                                         const char* source) {
  manager_.CompileControlHandler(window, event, eventName, source);
}

void CVLPluginLayoutHost::RunScriptFile(const char* path) {
  manager_.RunScriptFile(path, true);
}

}  // namespace VL3D
