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

CVLModuleLoader::CVLModuleLoader(ILayoutHost& host, int32_t depth) : host_(host), depth_(depth) {}

bool CVLModuleLoader::Load(const char* folder, const char* moduleName) {
  if (folder == nullptr || moduleName == nullptr || depth_ >= kMaxModuleDepth) return false;
  std::string modulePath;
  if (!JoinPath(folder, moduleName, moduleFolder_)) return false;
  if (!JoinPath(moduleFolder_, (std::string(moduleName) + ".mod").c_str(), modulePath)) return false;
  std::string bytes;
  if (!host_.ReadFile(modulePath.c_str(), bytes)) return false;
  TiXmlBase::SetCondenseWhiteSpace(false);
  document_.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  root_ = document_.Error() ? nullptr : document_.FirstChildElement();
  if (root_ == nullptr || !Is(root_->Value(), "module")) return false;
  for (const TiXmlElement* e = root_->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    ReadEntry(e);
  }
  return true;
}

void CVLModuleLoader::ReadEntry(const TiXmlElement* e) {
  std::string path;
  if (Is(e->Value(), "vlui")) {
    const char* file = e->Attribute("file");
    if (file != nullptr && HasExtension(file, "xml") && JoinPath(moduleFolder_, file, path)) {
      LoadLayoutFile(host_, path.c_str());
    }
  } else if (Is(e->Value(), "script")) {
    const char* file = e->Attribute("file");
    if (file != nullptr && HasExtension(file, "lua") && JoinPath(moduleFolder_, file, path)) {
      host_.RunScriptFile(path.c_str());
    }
  } else if (Is(e->Value(), "module")) {
    if (const char* nested = e->Attribute("path"))
      LoadModuleFile(host_, moduleFolder_.c_str(), nested, depth_ + 1);
  }
}

bool LoadModuleFile(ILayoutHost& host, const char* folder, const char* moduleName, int32_t depth) {
  CVLModuleLoader loader(host, depth);
  return loader.Load(folder, moduleName);
}

}  // namespace VL3D::UI
