/*
 * Carries the logic object's requests to the game object, its plug-in manager and its input. Most
 * methods forward one call, while the component methods build the package path "com\<id>" and move
 * a script table between the registry and the global table around a plug-in load. When the plug-in
 * manager has no script state, the script methods do nothing or report failure.
 */
#include "client/game/client_environment.h"

#include "client/game/rv_game.h"
#include "client/script/game_script_interface.h"
#include "engine/file/mounted_packages.h"
#include "engine/script/host/plugin.h"
#include "platform/fs/path_resolver.h"

namespace VL3D::Game {
namespace {

// The component configuration and the component being loaded, kept in the
// UI state's registry between the times scripts see them as globals.
constexpr char kUserAppConfigName[] = "P8YhRvs49h31q6an79kg3ce7y73jkul4h63";
constexpr char kLoadingAppName[] = "Y3UkQw6xh3o6d9465m0n28jsyw2u9dcz883";

}  // namespace

void ClientEnvironment::ShowMessage(const char* text, const char* caption) {
  game_.ShowMessage(text, caption);
}

void ClientEnvironment::CloseClient() {
  game_.PostMainWindowMessage(WMU_STOP, 0, 0);
}

void ClientEnvironment::PostWindowCommand(int32_t command) {
  // The main window's show command: 1 minimise, 2 maximise, 3 restore.
  game_.PostMainWindowMessage(WM_USER + 6, static_cast<uintptr_t>(command), 0);
}

// Without a script state the interface is not registered, and nothing is reported.
void ClientEnvironment::RegisterGameScriptInterface() {
  lua_State* state = game_.PluginManager().ScriptState();
  if (state != nullptr) VL3D::Game::RegisterGameScriptInterface(state, game_.GameLogic());
}

void ClientEnvironment::LoadSavedTables(const std::string& engineFolder) {
  game_.PluginManager().LoadSavedTables(engineFolder.c_str());
}

void ClientEnvironment::SaveSavedTables(const std::string& engineFolder) {
  game_.PluginManager().SaveTables(engineFolder.c_str());
}

void ClientEnvironment::LoadPlugin(const char* enginePath) {
  game_.PluginManager().LoadPlugin(enginePath);
}

void ClientEnvironment::SetLogicInput(bool on) {
  InputReceiver* logic = &game_.GameLogic();
  if (on) {
    game_.Input().InputAddKeyReceiver(logic);
    game_.Input().InputAddMouseReceiver(logic);
  } else {
    game_.Input().InputRemoveMouseReceiver(logic);
  }
}

void ClientEnvironment::RunPostLoginStep() {
  CVLPluginManager& manager = game_.PluginManager();
  manager.MoveGlobalToRegistry(kUserAppConfigName);
  manager.ResetUI();
}

bool ClientEnvironment::LoadComponentPlugin(uint32_t componentId) {
  CVLPluginManager& manager = game_.PluginManager();
  lua_State* L = manager.ScriptState();
  if (L == nullptr) return false;
  // The table is copied from the registry into a global of the same name only for the load, so the
  // component's scripts can read it while they run; afterwards it goes back to the registry
  // whether the load succeeded or not.
  lua_getfield(L, LUA_REGISTRYINDEX, kLoadingAppName);
  lua_setglobal(L, kLoadingAppName);
  // Id 42 gives the path "com\42"; the id is passed on as a signed number.
  const std::string path = "com\\" + std::to_string(componentId);
  const HRESULT loaded = manager.LoadPackagePlugin(path.c_str(), static_cast<int32_t>(componentId));
  manager.MoveGlobalToRegistry(kLoadingAppName);
  // Only S_OK counts as loaded; any other code, success codes included, returns false.
  return loaded == S_OK;
}

bool ClientEnvironment::ComponentPluginState(uint32_t componentId, std::string& word) {
  CVLPluginManager& manager = game_.PluginManager();
  const int32_t id = static_cast<int32_t>(componentId);
  // A running plug-in is reported before the package is looked at; when neither holds, false is
  // returned and word is left as it was.
  if (manager.FindLoadedPlugin(id) != nullptr) {
    word = "loaded";
    return true;
  }
  // Read afresh each time: an update may have replaced the package.
  const std::string path = "com\\" + std::to_string(componentId);
  if (manager.ProbePackagePlugin(path.c_str(), id) == nullptr) return false;
  word = "installed";
  return true;
}

bool ClientEnvironment::PluginManagerBusy() const {
  return game_.PluginManager().LoadingPlugin();
}

void ClientEnvironment::SetStartUpdaterAtExit() {
  game_.SetStartUpdaterFlag();
}

std::string ClientEnvironment::RootFolder() const {
  std::string folder = platform::fs::ProgramFolder();
  // A slash is added only when it is missing: "/opt/game" becomes "/opt/game/", while "/opt/game/"
  // stays as it is.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool ClientEnvironment::RequestComponentDownload(uint32_t componentId) {
  return game_.RequestComponentDownload(componentId);
}

bool ClientEnvironment::RequestComponentUpdate(uint32_t componentId) {
  return game_.RequestComponentUpdate(componentId);
}

void ClientEnvironment::UnmountPackage(const std::string& enginePath) {
  UnmountPackageByName(game_.Packages(), enginePath);
}

void ClientEnvironment::ScreenSize(int& width, int& height) const {
  // The size is read into locals so that width and height are written only when the game reports a
  // usable size; otherwise the base decides them.
  int32_t usableWidth = 0, usableHeight = 0;
  if (!game_.UsableScreenSize(usableWidth, usableHeight)) return ILogicEnvironment::ScreenSize(width, height);
  width = usableWidth;
  height = usableHeight;
}

void ClientEnvironment::SetMainWindowSize(int width, int height, int minWidth, int minHeight) {
  game_.ResizeMainWindow(width, height, minWidth, minHeight);
}

}  // namespace VL3D::Game
