// What the layout reader needs from the UI it builds into: the file layer,
// the frames windows go under, script globals and handlers, and the script
// runner of module files. The plug-in manager's side is in
// engine/script/host/layout_host.h; tests hold the files in memory.
#pragma once
#include <cstdint>
#include <string>

namespace VL3D::UI {

class CVLFrame;
class CVLUiHost;
class CVLWnd;

class ILayoutHost {
 public:
  virtual ~ILayoutHost() = default;
  // The whole file, packages first then the disk; false when missing.
  virtual bool ReadFile(const char* path, std::string& bytes) = 0;
  virtual CVLUiHost* UiHost() = 0;
  // Top-level windows go under the root frame, style windows under the
  // hidden style frame.
  virtual CVLFrame* RootFrame() = 0;
  virtual CVLFrame* StyleFrame() = 0;
  // Publishes the window as the script global of its name; false when the
  // name is taken.
  virtual bool PublishControl(CVLWnd* window) = 0;
  // The live window published under that name, or null.
  virtual CVLWnd* FindControl(const char* name) = 0;
  // The style window of that name, or null.
  virtual CVLWnd* FindStyle(const char* name) = 0;
  virtual void CompileHandler(CVLWnd* window, int32_t event, const char* eventName, const char* source) = 0;
  // Runs a script file a module names (a missing file is reported there).
  virtual void RunScriptFile(const char* path) = 0;
  // The folder of the package whose files are read (named images are
  // relative to it).
  virtual std::string PackageFolder() { return std::string(); }
  // A window read at the top level whose parent is the root frame.
  virtual void AddTopLevelWindow(CVLWnd* window) {}
  // The rich view a style sheet's "tooltip" element made: the UI's tool-tip
  // list takes it (false: it is not taken and the loader destroys it).
  virtual bool AddToolTip(CVLWnd* window) { return false; }
};

}  // namespace VL3D::UI
