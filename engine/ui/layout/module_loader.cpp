// Module files: the layout files, script files and nested modules of one
// module folder, in the order listed.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ui/layout/layout_loader.h"
#include "engine/ui/layout/xml_depth.h"

namespace VL3D::UI {
namespace {

// Case-insensitive; unlike the copies in the other readers, a null name gives false.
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
  // out holds the joined text even when false is returned.
  out = a + "\\" + b;
  return out.size() < kLayoutPathSize;
}

// The path with "." and ".." folded and letters upper-cased, so two
// spellings of one file compare equal.
std::string ModuleKey(const std::string& path) {
  // Example: "ui/Bag\..\.\bag.mod" gives "\UI\BAG.MOD": "BAG" is popped by "..", "." is dropped.
  // Empty parts from doubled separators are dropped, and a leading ".." with nothing to fold into
  // is kept.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string key;
  for (const std::string& part : parts) key += "\\" + part;
  return key;
}

}  // namespace

// loads is shared by reference with every nested loader, so the loading stack and the file count
// span one whole load.
CVLModuleLoader::CVLModuleLoader(ILayoutHost& host, int32_t depth, ModuleLoads& loads)
    : host_(host), depth_(depth), loads_(loads) {}

// A module whose key is already on the loading stack is refused, which stops a module that
// includes itself, directly or through others.
bool CVLModuleLoader::Admit(const std::string& modulePath) {
  const std::string key = ModuleKey(modulePath);
  if (std::find(loads_.loading.begin(), loads_.loading.end(), key) != loads_.loading.end()) {
    std::fprintf(stderr, "%s refused: the module is already being loaded\n", modulePath.c_str());
    return false;
  }
  if (loads_.total >= kMaxModuleLoads) {
    // The post-increment moves total past the limit on the first refusal, so the message prints
    // once per load and later refusals are silent.
    if (loads_.total++ == kMaxModuleLoads)
      std::fprintf(stderr, "%s refused: more than %d module files in one load\n", modulePath.c_str(),
                   kMaxModuleLoads);
    return false;
  }
  ++loads_.total;
  return true;
}

// The module file is "<folder>\<name>\<name>.mod": folder "ui" and name "bag" give
// "ui\bag\bag.mod", and "ui\bag" becomes the folder every entry is resolved against.
bool CVLModuleLoader::Load(const char* folder, const char* moduleName) {
  if (folder == nullptr || moduleName == nullptr || depth_ >= kMaxModuleDepth) return false;
  std::string modulePath;
  // moduleFolder_ is set before the later checks, so it keeps this value even when the load is
  // refused afterwards.
  if (!JoinPath(folder, moduleName, moduleFolder_)) return false;
  if (!JoinPath(moduleFolder_, (std::string(moduleName) + ".mod").c_str(), modulePath)) return false;
  if (!Admit(modulePath)) return false;
  std::string bytes;
  // A true from RefuseDeepXml ends the load before TinyXML parses anything.
  if (!host_.ReadFile(modulePath.c_str(), bytes) || RefuseDeepXml(bytes, modulePath.c_str())) return false;
  // This TinyXML setting is global, so whitespace is kept for all later parsing, not only for this
  // file.
  TiXmlBase::SetCondenseWhiteSpace(false);
  document_.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  root_ = document_.Error() ? nullptr : document_.FirstChildElement();
  // The root must be a "module" element, in any case; any other root loads nothing.
  if (root_ == nullptr || !Is(root_->Value(), "module")) return false;
  // The key stays on the stack only while the entries run, so a nested module naming this one is
  // refused, while a later sibling load of the same module is not.
  loads_.loading.push_back(ModuleKey(modulePath));
  for (const TiXmlElement* e = root_->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    ReadEntry(e);
  }
  loads_.loading.pop_back();
  return true;
}

// Entries with another element name, a missing "file" or "path", the wrong extension or a too-long
// path are skipped; results are not checked, so one failing file does not stop the rest.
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
    if (const char* nested = e->Attribute("path")) {
      // A nested module is looked up inside this module's folder, one level deeper, with the same
      // shared counts.
      CVLModuleLoader loader(host_, depth_ + 1, loads_);
      loader.Load(moduleFolder_.c_str(), nested);
    }
  }
}

// Each call starts fresh counts, so the file limit and the loading stack cover one top-level load.
bool LoadModuleFile(ILayoutHost& host, const char* folder, const char* moduleName, int32_t depth) {
  ModuleLoads loads;
  CVLModuleLoader loader(host, depth, loads);
  return loader.Load(folder, moduleName);
}

}  // namespace VL3D::UI
