// The logic object's view of the rest of the client: the game object's
// window, exit flag and program folder, and the engine's HTTP client.
#pragma once
#include <string>

#include "client/logic/logic_environment.h"

namespace VL3D::Game {

class CRVGame;

class ClientEnvironment : public ILogicEnvironment {
 public:
  explicit ClientEnvironment(CRVGame& game) : game_(game) {}

  void ShowMessage(const char* text, const char* caption) override;
  void CloseClient() override;
  void PostWindowCommand(int32_t command) override;
  void RegisterGameScriptInterface() override;
  void LoadSavedTables(const std::string& engineFolder) override;
  // Each file is replaced whole (written beside it, then renamed), so a
  // client that dies while saving leaves the old table or the new one.
  void SaveSavedTables(const std::string& engineFolder) override;
  void LoadPlugin(const char* enginePath) override;
  // The login table goes to the registry and the login UI is destroyed.
  void RunPostLoginStep() override;
  // Loads the package plug-in "com\<id>" with the component-loading table
  // as a global while it loads.
  bool LoadComponentPlugin(uint32_t componentId) override;
  // "loaded" when the plug-in runs, "installed" when its package has a
  // valid manifest.
  bool ComponentPluginState(uint32_t componentId, std::string& word) override;
  // While a plug-in loads, a component load its scripts ask for does nothing.
  bool PluginManagerBusy() const override;
  void SetStartUpdaterAtExit() override;
  // The program folder as a real path with a trailing '/' (the game object's
  // files are found there too).
  std::string RootFolder() const override;
  bool RequestComponentDownload(uint32_t componentId) override;
  bool RequestComponentUpdate(uint32_t componentId) override;
  void UnmountPackage(const std::string& enginePath) override;
  void SetMainWindowSize(int width, int height, int minWidth, int minHeight) override;
  // The usable size of the main window's display (the base's guess without a window).
  void ScreenSize(int& width, int& height) const override;
  // On: the logic object takes keys and the mouse; off: it gives up the
  // mouse (keys keep reaching it).
  void SetLogicInput(bool on) override;

 private:
  CRVGame& game_;
};

}  // namespace VL3D::Game
