/*
 * Adapts the plug-in manager to the layout reader's host interface. Each override forwards to the
 * manager (publishing, name lookups, handler compilation, script runs) or to the file reader.
 * Top-level windows go to the plug-in given to SetPlugin. MakePluginLayoutLoader builds a fresh
 * host for each manifest line, so each module or layout file is read with its own plug-in's folder
 * and window list.
 */
#include "engine/script/host/layout_host.h"

#include "engine/script/host/manifest.h"
#include "engine/script/host/plugin.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/ui/layout/layout_loader.h"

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
  // PushControlObject gives 1 only when it published the window; 0 (name taken or missing) counts
  // as failure.
  return manager_.PushControlObject(window) == 1;
}

UI::CVLWnd* CVLPluginLayoutHost::FindControl(const char* name) {
  return manager_.GetControlByGlobalName(name);
}
UI::CVLWnd* CVLPluginLayoutHost::FindStyle(const char* name) {
  // Styles are looked up among the style frame's children, not among script globals.
  return manager_.FindControlByName(name);
}

void CVLPluginLayoutHost::CompileHandler(UI::CVLWnd* window, int32_t event, const char* eventName,
                                         const char* source) {
  manager_.CompileControlHandler(window, event, eventName, source);
}

void CVLPluginLayoutHost::AddTopLevelWindow(UI::CVLWnd* window) {
  // Without SetPlugin the windows join no plug-in's list.
  if (plugin_ != nullptr) plugin_->AddControl(window);
}

CVLPluginManager::LayoutLoader MakePluginLayoutLoader(CVLPluginManager& manager, ScriptFileReader reader) {
  // The manager is captured by reference and the reader by copy, so the loader must not outlive
  // the manager.
  return [&manager, reader](CVLPlugin& plugin, ManifestLineKind kind, const std::string& path) {
    CVLPluginLayoutHost host(manager, reader, plugin.folder);
    host.SetPlugin(&plugin);
    if (kind == ManifestLineKind::kModule) {
      UI::LoadModuleFile(host, plugin.folder, path.c_str());
    } else if (kind == ManifestLineKind::kLayout) {
      std::string file = std::string(plugin.folder) + "\\" + path;
      // A path too long for the layout reader's buffer is skipped rather than cut.
      if (file.size() < UI::kLayoutPathSize) UI::LoadLayoutFile(host, file.c_str());
    }
  };
}

void CVLPluginLayoutHost::RunScriptFile(const char* path) {
  manager_.RunScriptFile(path, true);
}

}  // namespace VL3D
