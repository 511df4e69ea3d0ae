// One unit of UI: a folder (in the main package or on disk) or a script
// package of its own, described by its manifest. The plug-in owns the
// windows its layout files created; Reset and the destructor destroy them
// through the manager that made it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/ptr_array.h"
#include "engine/object/base_object.h"

namespace VL3D::UI {
class CVLWnd;
class CVLFrame;
}  // namespace VL3D::UI

namespace VL3D {

class CVLPluginManager;

class CVLPlugin : public CVLBaseObject {
 public:
  // Field widths, terminator included.
  static constexpr size_t kFolderSize = 260;
  static constexpr size_t kFolderNameSize = 32;
  static constexpr size_t kFieldSize = 32;
  static constexpr size_t kDescriptionSize = 128;

  explicit CVLPlugin(CVLPluginManager* manager);
  ~CVLPlugin() override;

  // Destroys the plug-in's windows and empties its window list.
  virtual void Reset();

  // Appends a window made by one of the plug-in's layout files (owned).
  void AddControl(UI::CVLWnd* window);
  // Drops a window that is being destroyed from the list (and as the root
  // window), so Reset never reaches it.
  void ForgetControl(UI::CVLWnd* window);
  const PtrArray& Windows() const { return windows_; }

  CVLPluginManager* manager = nullptr;
  char folder[kFolderSize] = {};
  char folderName[kFolderNameSize] = {};
  char name[kFieldSize] = {};
  char version[kFieldSize] = {};
  char author[kFieldSize] = {};
  char description[kDescriptionSize] = {};
  char savedConfigFile[kFieldSize] = {};
  int32_t appId = 0;
  int32_t expectedAppId = -1;
  bool fromFolder = false;
  bool fromPackage = false;
  bool probeOnly = false;
  bool started = false;
  UI::CVLFrame* rootWindow = nullptr;

 private:
  PtrArray windows_;
};

}  // namespace VL3D
