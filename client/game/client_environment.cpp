#include "client/game/client_environment.h"

#include "client/game/rv_game.h"
#include "client/script/game_script_interface.h"
#include "engine/file/mounted_packages.h"
#include "engine/http/http_client.h"
#include "platform/fs/path_resolver.h"

namespace VL3D::Game {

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

void ClientEnvironment::RegisterGameScriptInterface() {
  lua_State* state = game_.PluginManager().ScriptState();
  if (state != nullptr) VL3D::Game::RegisterGameScriptInterface(state, game_.GameLogic());
}

void ClientEnvironment::LoadSavedTables(const std::string& engineFolder) {
  game_.PluginManager().LoadSavedTables(engineFolder.c_str());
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

void ClientEnvironment::SetStartUpdaterAtExit() {
  game_.SetStartUpdaterFlag();
}

HRESULT ClientEnvironment::HttpGet(const std::string& url, bool allowCache, std::string& body,
                                   int32_t& status) {
  // The updater program is downloaded: its bytes stay as served.
  HTTP::HttpCallOptions options;
  options.convertUtf8Pages = false;
  return HTTP::HttpGetToMemory(url.c_str(), body, status, allowCache, options);
}

std::string ClientEnvironment::RootFolder() const {
  std::string folder = platform::fs::ProgramFolder();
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
  int32_t usableWidth = 0, usableHeight = 0;
  if (!game_.UsableScreenSize(usableWidth, usableHeight)) return ILogicEnvironment::ScreenSize(width, height);
  width = usableWidth;
  height = usableHeight;
}

void ClientEnvironment::SetMainWindowSize(int width, int height, int minWidth, int minHeight) {
  game_.ResizeMainWindow(width, height, minWidth, minHeight);
}

}  // namespace VL3D::Game
