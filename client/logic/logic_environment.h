// What the logic object needs from the rest of the client: the main window,
// the game object's exit flag, HTTP, the program folder, and the UI work of
// the script host. The client's start-up wires the real ones; tests record.
// Operations with an empty body are places the UI pieces fill in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/http/transfer.h"

namespace VL3D::Game {

// How long a blocking download may hold its caller: it fails when fewer than
// lowSpeedBytesPerSecond arrive a second, on average, for lowSpeedSeconds, or
// when it takes longer in all than totalSeconds (0: no such bound) plus the
// time its announced size takes at lowSpeedBytesPerSecond: a link that keeps
// above the low-speed rate always finishes, and a body of no announced size
// still ends.
struct DownloadBounds {
  uint32_t lowSpeedBytesPerSecond = 1;
  int32_t lowSpeedSeconds = 60;
  int32_t totalSeconds = 0;
};

class ILogicEnvironment {
 public:
  virtual ~ILogicEnvironment() = default;

  // A message box over the main window.
  virtual void ShowMessage(const char* text, const char* caption) = 0;
  // Posts WM_USER + 11 to the main window: the client closes.
  virtual void CloseClient() = 0;
  // The game object's start-the-updater-at-exit flag.
  virtual void SetStartUpdaterAtExit() = 0;
  // A blocking GET whose body is kept byte for byte (the client is on its
  // way out when it is used), within the bounds; stop tells which bound
  // ended it, if one did. By default the engine's HTTP client.
  virtual HRESULT HttpGet(const std::string& url, bool allowCache, const DownloadBounds& bounds,
                          std::string& body, int32_t& status, platform::http::TransferStop& stop);
  // Posts the window command message to the main window: 1 minimise,
  // 2 maximise, 3 restore.
  virtual void PostWindowCommand(int32_t command) {}
  // Opens a web page with the desktop's handler (http and https only). By
  // default the platform's URL opener.
  virtual bool OpenUrl(const std::string& url);
  // The program folder as a real directory path.
  virtual std::string RootFolder() const = 0;

  // UI places (the script host and the frame).
  // The game script interface in the UI's script state.
  virtual void RegisterGameScriptInterface() {}
  // Saved script tables of an engine folder ("Cache", "Cache\1001").
  virtual void LoadSavedTables(const std::string& engineFolder) {}
  virtual void SaveSavedTables(const std::string& engineFolder) {}
  // A folder plug-in loaded into the UI's script state.
  virtual void LoadPlugin(const char* enginePath) {}
  // After login: the registry move of the login table and the plug-in
  // manager's post-login step.
  virtual void RunPostLoginStep() {}
  virtual void ScreenSize(int& width, int& height) const {
    width = 1280;
    height = 768;
  }
  virtual void SetMainWindowSize(int width, int height, int minWidth, int minHeight) {}
  // Keyboard and mouse input of the logic object (on: take it; off: give it up).
  virtual void SetLogicInput(bool on) {}

  // Components (the plug-in manager and the game object).
  virtual bool PluginManagerBusy() const { return false; }
  virtual bool LoadComponentPlugin(uint32_t componentId) { return false; }
  // The state word of the component plug-in "com\<id>" as the plug-in
  // manager sees it now; false when it knows no such plug-in.
  virtual bool ComponentPluginState(uint32_t componentId, std::string& word) { return false; }
  // False when the job was not posted (its thread has shut down).
  virtual bool RequestComponentDownload(uint32_t componentId) { return false; }
  virtual bool RequestComponentUpdate(uint32_t componentId) { return false; }
  virtual void UnmountPackage(const std::string& enginePath) {}
};

}  // namespace VL3D::Game
