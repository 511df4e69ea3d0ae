// What the login controller needs from the logic object beyond what every
// controller needs: starting the connection, the client's own version pair,
// the way out to the updater, and the hand-over to the instant-message login.
#pragma once
#include <cstdint>

#include "client/game/version_pair.h"
#include "client/logic/controller_host.h"

namespace VL3D::Game {

class ILoginHost : public IControllerHost {
 public:
  // Starts connecting to the configured community server when the
  // connection state is 0 (it becomes 1); does nothing otherwise.
  virtual void Connect() = 0;
  // The client's own pair, read from "config.vlp" at start.
  virtual const VersionPair& ClientVersionPair() const = 0;
  // Fetches a new updater program (the server's updater version differs).
  virtual void DownloadUpdater() = 0;
  // Sets the game's start-the-updater-at-exit flag.
  virtual void RequestUpdaterAtExit() = 0;
  // A message box over the main window.
  virtual void ShowMessage(const char* text, const char* caption) = 0;
  // Posts WM_USER + 11 to the main window: the client closes.
  virtual void CloseClient() = 0;
  // Called after a successful login, before "OnLoginOK" (does nothing here).
  virtual void OnLoggedIn() {}
  // Asks the instant-message controller to log in.
  virtual void StartIMLogin(uint32_t loginOption) = 0;
};

}  // namespace VL3D::Game
