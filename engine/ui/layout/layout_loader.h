// Layout, module and style files. A module file lists layout files, script
// files and nested modules; a layout file ("vlui") defines named images and
// then its top-level windows under "frames"; a style sheet ("vluistyle")
// builds template windows under the hidden style frame that other windows
// copy looks from. Files are read whole through the host's file layer and
// parsed with TinyXML, white space kept and bytes passed through as they
// are (GBK text stays GBK). Missing or malformed files load nothing.
#pragma once
#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/layout/layout_host.h"

namespace VL3D::UI {

class CVLFrame;
class CVLWnd;

// Engine paths are at most this long (with the terminating zero); a longer
// folder or file path is refused, never cut.
inline constexpr size_t kLayoutPathSize = 260;
// Modules load modules; deeper nesting than this is refused.
inline constexpr int32_t kMaxModuleDepth = 16;
// Module files one top-level module load may read in all (a module that
// names its nested modules several times would otherwise multiply them
// level by level).
inline constexpr int32_t kMaxModuleLoads = 256;

struct NamedImage {
  std::string name;  // without the leading '$'
  std::string path;
};

class CVLLayoutLoader {
 public:
  explicit CVLLayoutLoader(ILayoutHost& host);

  // Reads one layout file or style sheet; false when nothing was read.
  bool Load(const char* path);
  // Parses text already in memory (the Load path after reading); name is
  // the file named in a refusal.
  bool LoadText(const std::string& bytes, const char* name = "(layout text)");

  // The widget factory: the window of the element under parent, or null.
  CVLWnd* CreateControl(const TiXmlElement* element, CVLFrame* parent, CVLWnd* previous);

  // Reads an element's attributes and child elements into a window made
  // for it (the reader every window element goes through).
  void ReadWidget(CVLWnd* window, const TiXmlElement* element, CVLWnd* previous);

  bool StyleMode() const { return styleMode_; }
  ILayoutHost& Host() const { return host_; }
  const std::vector<NamedImage>& Images() const { return images_; }
  // The path of "$name" (or null when no such image was defined before).
  const char* ImagePath(const char* reference) const;

 private:
  void ReadLayout(const TiXmlElement* root);
  void ReadStyleSheet(const TiXmlElement* root);
  void ReadNamedImage(const TiXmlElement* element);
  CVLWnd* CreateTopLevel(const TiXmlElement* element, CVLWnd* previous);
  // A style sheet's "tooltip": a rich view named without a parent and handed
  // to the UI's tool-tip list instead of a frame; nothing outside style sheets.
  CVLWnd* CreateToolTip(const TiXmlElement* element, CVLWnd* previous);
  // Names and publishes; false (the window destroyed) on a bad name.
  bool NameWindow(CVLWnd* window, const TiXmlElement* element, const CVLWnd* parentForName);
  void ReadChildren(CVLFrame* frame, const TiXmlElement* children);
  void Discard(CVLWnd* window);

  ILayoutHost& host_;
  std::string packageFolder_;
  bool styleMode_ = false;
  std::vector<NamedImage> images_;
};

// What one top-level module load has read so far, shared by the loaders of
// its nested modules: the count of module files, and the chain of modules
// now being read (by a spelling-independent key of their paths).
struct ModuleLoads {
  int32_t total = 0;
  std::vector<std::string> loading;
};

// One module file: its folder, its document and root element. Each nested
// module gets a loader of its own, one level deeper.
class CVLModuleLoader {
 public:
  CVLModuleLoader(ILayoutHost& host, int32_t depth, ModuleLoads& loads);

  // Reads "<folder>\<name>\<name>.mod" and what it lists, in order; false
  // when the module was refused or missing.
  bool Load(const char* folder, const char* moduleName);

 private:
  void ReadEntry(const TiXmlElement* element);

  // False (logged) when the module is already being read or the load has
  // read its share of module files.
  bool Admit(const std::string& modulePath);

  ILayoutHost& host_;
  int32_t depth_;
  ModuleLoads& loads_;
  std::string moduleFolder_;
  TiXmlDocument document_;
  const TiXmlElement* root_ = nullptr;
};

// Reads one module file through a CVLModuleLoader of its own.
bool LoadModuleFile(ILayoutHost& host, const char* folder, const char* moduleName, int32_t depth = 0);
// Reads one layout file or style sheet.
bool LoadLayoutFile(ILayoutHost& host, const char* path);

}  // namespace VL3D::UI
