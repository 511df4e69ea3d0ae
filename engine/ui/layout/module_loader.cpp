// Module files: the layout files, script files and nested modules of one
// module folder, in the order listed.
#include <strings.h>

#include <cstring>
#include <string>

#include "engine/ui/layout/layout_loader.h"

namespace VL3D::UI {
namespace {

bool Is(const char* name, const char* word) {
  return name != nullptr && strcasecmp(name, word) == 0;
}

// Longer than 4 characters and ending in '.' and the extension letters.
bool HasExtension(const char* value, const char* extension) {
  size_t length = std::strlen(value);
  return length > 4 && value[length - 4] == '.' && strcasecmp(value + length - 3, extension) == 0;
}

// "<a>\<b>", or false when it would not fit an engine path.
bool JoinPath(const std::string& a, const char* b, std::string& out) {
  out = a + "\\" + b;
  return out.size() < kLayoutPathSize;
}

}  // namespace

bool LoadModuleFile(ILayoutHost& host, const char* folder, const char* moduleName, int32_t depth) {
  if (folder == nullptr || moduleName == nullptr || depth >= kMaxModuleDepth) return false;
  std::string moduleFolder, modulePath;
  if (!JoinPath(folder, moduleName, moduleFolder)) return false;
  if (!JoinPath(moduleFolder, (std::string(moduleName) + ".mod").c_str(), modulePath)) return false;
  std::string bytes;
  if (!host.ReadFile(modulePath.c_str(), bytes)) return false;
  TiXmlBase::SetCondenseWhiteSpace(false);
  TiXmlDocument document;
  document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  const TiXmlElement* root = document.Error() ? nullptr : document.FirstChildElement();
  if (root == nullptr || !Is(root->Value(), "module")) return false;
  for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    std::string path;
    if (Is(e->Value(), "vlui")) {
      const char* file = e->Attribute("file");
      if (file != nullptr && HasExtension(file, "xml") && JoinPath(moduleFolder, file, path)) {
        LoadLayoutFile(host, path.c_str());
      }
    } else if (Is(e->Value(), "script")) {
      const char* file = e->Attribute("file");
      if (file != nullptr && HasExtension(file, "lua") && JoinPath(moduleFolder, file, path)) {
        host.RunScriptFile(path.c_str());
      }
    } else if (Is(e->Value(), "module")) {
      if (const char* nested = e->Attribute("path")) {
        LoadModuleFile(host, moduleFolder.c_str(), nested, depth + 1);
      }
    }
  }
  return true;
}

}  // namespace VL3D::UI
