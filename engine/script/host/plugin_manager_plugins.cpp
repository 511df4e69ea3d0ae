// Loading plug-ins from folders and packages, probing a package's manifest,
// and the plug-ins' data tables.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/safe_string.h"
#include "engine/script/host/manifest.h"
#include "engine/script/host/plugin.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"
#include "engine/ui/frame/frame.h"

namespace VL3D {
namespace {

// Copies with truncation to the field's width.
template <size_t N>
void CopyField(char (&field)[N], const std::string& value) {
  StrSafeCopyA(value.c_str(), field, N);
}

// Exposes (or hides again) the control handler table under its own name, so
// handler sources compiled by the layouts can reach it.
void ExposeControlHandlers(lua_State* L, bool expose) {
  if (L == nullptr) return;
  auto body = [expose](lua_State* S) {
    if (expose) {
      lua_getfield(S, LUA_REGISTRYINDEX, ScriptRegistry::kControlHandlers);
    } else {
      lua_pushnil(S);
    }
    // Exposing copies the registry table into the global of the same name; hiding sets that global
    // to nil, whatever it held.
    lua_setglobal(S, ScriptRegistry::kControlHandlers);
  };
  CallProtected(L, body);
}

// Counts a plug-in load for as long as it runs.
class LoadingScope {
 public:
  // loadingPlugins_ stays raised for the scope's life, and the destructor lowers it on every
  // return path, including early failures.
  explicit LoadingScope(int32_t& loads) : loads_(loads) { ++loads_; }
  ~LoadingScope() { --loads_; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  int32_t& loads_;
};

}  // namespace

HRESULT CVLPluginManager::ReadManifest(CVLPlugin& plugin) {
  // "<folder>\<name>": a backslash followed by at least one character.
  const char* slash = std::strrchr(plugin.folder, '\\');
  // For example, folder "Plugins\Map" gives folderName "Map" and manifest "Plugins\Map\Map.vuc";
  // "Plugins\" or a folder without a backslash fails.
  if (slash == nullptr || slash[1] == '\0') return E_FAIL;
  StrSafeCopyA(slash + 1, plugin.folderName, sizeof plugin.folderName);

  // The 8 extra bytes hold the separator, the ".vuc" suffix and the terminator; snprintf truncates
  // anything longer.
  char path[CVLPlugin::kFolderSize + CVLPlugin::kFolderNameSize + 8];
  std::snprintf(path, sizeof path, "%s\\%s.vuc", plugin.folder, plugin.folderName);
  std::string text;
  // E_HANDLE marks a missing reader or an unreadable or empty manifest, apart from the E_FAIL of a
  // malformed one.
  if (!fileReader_ || fileReader_(path, text) != S_OK || text.empty()) return E_HANDLE;

  // A plug-in being loaded needs a new data table. If one already exists under this folder name,
  // or the registry table is missing, loading stops, so two loaded plug-ins cannot share a folder
  // name.
  if (!plugin.probeOnly && GetPluginDataTable(plugin.folderName) == 0) return E_FAIL;

  bool named = false;
  // Folder plug-ins count as identified at once. Package plug-ins need an appid header of at least
  // 1 that matches expectedAppId when that is set.
  bool identified = !plugin.fromPackage;
  for (const ManifestLine& line : ParseManifest(text)) {
    if (line.kind == ManifestLineKind::kHeader) {
      if (line.key == "name") {
        if (line.value.empty()) return E_FAIL;
        CopyField(plugin.name, line.value);
        named = true;
      } else if (line.key == "appid" && plugin.fromPackage) {
        plugin.appId = ParseManifestAppId(line.value);
        if (plugin.appId < 1) return E_FAIL;
        if (plugin.expectedAppId > 0 && plugin.appId != plugin.expectedAppId) return E_FAIL;
        identified = true;
      } else if (line.key == "version") {
        CopyField(plugin.version, line.value);
      } else if (line.key == "author") {
        CopyField(plugin.author, line.value);
      } else if (line.key == "description") {
        CopyField(plugin.description, line.value);
      } else if (line.key == "savedconfigfile") {
        CopyField(plugin.savedConfigFile, line.value);
      }
      continue;
    }
    // Content lines run only once the name header, and for packages the appid header, have been
    // seen; earlier lines are skipped, not deferred, and probes run none.
    if (plugin.probeOnly || !named || !identified) continue;
    RunManifestContent(plugin, line);
  }
  return named && identified ? S_OK : E_FAIL;
}

void CVLPluginManager::RunManifestContent(CVLPlugin& plugin, const ManifestLine& line) {
  if (line.kind == ManifestLineKind::kIgnored) return;
  if (line.kind == ManifestLineKind::kScript) {
    std::string path = std::string(plugin.folder) + "\\" + line.path;
    RunScriptFile(path.c_str(), true);
    return;
  }
  // Layout lines go to the layout loader when one is set and are dropped otherwise.
  if (layoutLoader_) layoutLoader_(plugin, line.kind, line.path);
}

HRESULT CVLPluginManager::LoadPluginObject(std::unique_ptr<CVLPlugin> plugin, const char* folder) {
  if (folder == nullptr) return E_INVALIDARG;
  StrSafeCopyA(folder, plugin->folder, sizeof plugin->folder);
  plugin->rootWindow = rootFrame_;
  ExposeControlHandlers(state_, true);
  HRESULT result = ReadManifest(*plugin);
  // Hidden again whatever ReadManifest returned, since the table is only needed while the
  // manifest's layouts load.
  ExposeControlHandlers(state_, false);
  if (result != S_OK) return result;
  // The list takes ownership only on success; on a failed read the unique_ptr frees the plug-in.
  CVLPlugin* kept = plugin.release();
  if (!PtrArrayAppend(plugins_, kept)) {
    delete kept;
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CVLPluginManager::LoadPlugin(const char* folder) {
  LoadingScope loading(loadingPlugins_);
  auto plugin = std::make_unique<CVLPlugin>(this);
  plugin->fromFolder = true;
  HRESULT result = LoadPluginObject(std::move(plugin), folder);
  if (result != S_OK) return result;
  // Every listed plug-in is passed to StartPlugin, which skips started ones, so the new plug-in
  // and any earlier unstarted ones run onload.
  for (int32_t i = 0; i < plugins_.count; ++i) StartPlugin(*plugins_.At<CVLPlugin>(i));
  StartToolTipFrames();
  return S_OK;
}

HRESULT CVLPluginManager::MountPluginPackage(const char* path) {
  if (path == nullptr) return E_INVALIDARG;
  if (!packageMounter_) return S_OK;  // every file then comes from the disk
  char name[CVLPlugin::kFolderSize + 8];
  // For example, path "Plugins\Map" mounts "Plugins\Map.vlp".
  std::snprintf(name, sizeof name, "%s.vlp", path);
  return packageMounter_(name);
}

HRESULT CVLPluginManager::LoadPackagePlugin(const char* path, int32_t expectedAppId) {
  LoadingScope loading(loadingPlugins_);
  HRESULT mounted = MountPluginPackage(path);
  if (mounted != S_OK) return mounted;
  auto plugin = std::make_unique<CVLPlugin>(this);
  plugin->fromPackage = true;
  plugin->expectedAppId = expectedAppId;
  // The raw pointer is used only after S_OK, when plugins_ owns the object.
  CVLPlugin* loaded = plugin.get();
  HRESULT result = LoadPluginObject(std::move(plugin), path);
  if (result == S_OK) StartPlugin(*loaded);
  return result;
}

// A probe reads headers only. It creates no data table, runs no scripts or layouts and is not
// added to plugins_, and the caller owns the result.
std::unique_ptr<CVLPlugin> CVLPluginManager::ProbePackagePlugin(const char* path, int32_t expectedAppId) {
  if (MountPluginPackage(path) != S_OK) return nullptr;
  auto plugin = std::make_unique<CVLPlugin>(this);
  plugin->fromPackage = true;
  plugin->probeOnly = true;
  plugin->expectedAppId = expectedAppId;
  StrSafeCopyA(path, plugin->folder, sizeof plugin->folder);
  plugin->rootWindow = rootFrame_;
  if (ReadManifest(*plugin) != S_OK) return nullptr;
  return plugin;
}

CVLPlugin* CVLPluginManager::FindLoadedPlugin(int32_t appId) const {
  // App ids below 1 match nothing, and folder plug-ins are never found by id.
  if (appId < 1) return nullptr;
  for (int32_t i = 0; i < plugins_.count; ++i) {
    CVLPlugin* plugin = plugins_.At<CVLPlugin>(i);
    if (plugin->fromPackage && plugin->appId == appId) return plugin;
  }
  return nullptr;
}

// The result is 1 only when a new table was created, and 0 for an existing table, a missing
// registry table or an empty name.
int CVLPluginManager::GetPluginDataTable(const char* folderName) {
  if (state_ == nullptr || folderName == nullptr || folderName[0] == '\0') return 0;
  int created = 0;
  auto body = [folderName, &created](lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kPluginData);
    if (!lua_istable(L, -1)) return;
    lua_getfield(L, -1, folderName);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_setfield(L, -2, folderName);
    created = 1;
  };
  CallProtected(state_, body);
  return created;
}

void CVLPluginManager::StartPlugin(CVLPlugin& plugin) {
  if (plugin.started) return;
  // Set before any handler runs, so a load started from inside an onload handler does not start
  // this plug-in a second time.
  plugin.started = true;
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  // A copy: an "onload" handler may destroy windows, which leave the list.
  std::vector<UI::CVLWnd*> windows(reinterpret_cast<UI::CVLWnd**>(plugin.Windows().begin()),
                                   reinterpret_cast<UI::CVLWnd**>(plugin.Windows().end()));
  for (UI::CVLWnd* window : windows) {
    // Style windows get no resources or onload.
    if (!uiHost_.IsLive(window) || window->IsStyle()) continue;
    window->PrepareResources(uiResources_);
    // Checked again, as the window may no longer be live after PrepareResources.
    if (uiHost_.IsLive(window)) window->OnLoad(0);
  }
}

void CVLPluginManager::StartToolTipFrames() {
  UI::CVLUiHost::DispatchScope scope(&uiHost_);
  // A copy: a handler of "onload" may destroy a tool tip, which leaves the list.
  std::vector<UI::CVLWnd*> tips(reinterpret_cast<UI::CVLWnd**>(toolTips_.begin()),
                                reinterpret_cast<UI::CVLWnd**>(toolTips_.end()));
  for (UI::CVLWnd* tip : tips) {
    // Tool tips only get their resources here; no onload is raised for them.
    if (uiHost_.IsLive(tip)) tip->PrepareResources(uiResources_);
  }
}

void CVLPluginManager::DestroyPluginWindow(UI::CVLWnd* window) {
  // Deferred while a handler runs; unknown or already dying windows are ignored.
  uiHost_.Destroy(window);
}

void CVLPluginManager::DeletePlugins() {
  // plugins_ owns each plug-in; it is cleared after the deletes so it holds no freed pointers.
  for (int32_t i = 0; i < plugins_.count; ++i) delete plugins_.At<CVLPlugin>(i);
  PtrArrayClear(plugins_);
}

}  // namespace VL3D
