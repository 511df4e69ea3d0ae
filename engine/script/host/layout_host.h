// The plug-in manager as the layout reader's UI: windows go under its root
// and style frames, names become script globals, "scripts" elements become
// compiled handlers and module scripts run in the UI state.
#pragma once
#include <string>

#include "engine/script/host/script_file_reader.h"
#include "engine/ui/layout/layout_host.h"

namespace VL3D {

class CVLPluginManager;

class CVLPluginLayoutHost : public UI::ILayoutHost {
 public:
  // reader: the file layer the layout files are read through.
  CVLPluginLayoutHost(CVLPluginManager& manager, ScriptFileReader reader, std::string packageFolder);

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

 private:
  CVLPluginManager& manager_;
  ScriptFileReader reader_;
  std::string packageFolder_;
};

}  // namespace VL3D
