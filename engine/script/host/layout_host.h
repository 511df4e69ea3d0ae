// The plug-in manager as the layout reader's UI: windows go under its root
// and style frames, names become script globals, "scripts" elements become
// compiled handlers and module scripts run in the UI state.
#pragma once
#include <string>

#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/script_file_reader.h"
#include "engine/ui/layout/layout_host.h"

namespace VL3D {

class CVLPlugin;

class CVLPluginLayoutHost : public UI::ILayoutHost {
 public:
  // reader: the file layer the layout files are read through.
  CVLPluginLayoutHost(CVLPluginManager& manager, ScriptFileReader reader, std::string packageFolder);
  // The top-level windows of the files read join the plug-in's list.
  void SetPlugin(CVLPlugin* plugin) { plugin_ = plugin; }

  bool ReadFile(const char* path, std::string& bytes) override;
  UI::CVLUiHost* UiHost() override;
  UI::CVLFrame* RootFrame() override;
  UI::CVLFrame* StyleFrame() override;
  bool PublishControl(UI::CVLWnd* window) override;
  UI::CVLWnd* FindControl(const char* name) override;
  UI::CVLWnd* FindStyle(const char* name) override;
  void CompileHandler(UI::CVLWnd* window, int32_t event, const char* eventName, const char* source) override;
  void RunScriptFile(const char* path) override;
  std::string PackageFolder() override { return packageFolder_; }
  void AddTopLevelWindow(UI::CVLWnd* window) override;
  bool AddToolTip(UI::CVLWnd* window) override { return manager_.AddFrame(window); }

 private:
  CVLPluginManager& manager_;
  ScriptFileReader reader_;
  std::string packageFolder_;
  CVLPlugin* plugin_ = nullptr;
};

// The manager's layout loader for manifests: "x.xml" lines are layout files
// and "*name" lines modules of the plug-in's folder, read through reader.
CVLPluginManager::LayoutLoader MakePluginLayoutLoader(CVLPluginManager& manager, ScriptFileReader reader);

}  // namespace VL3D
