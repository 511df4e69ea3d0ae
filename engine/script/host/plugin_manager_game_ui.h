// Puts the UI's plug-in manager into the application frame: an IGameUi for
// the slot CVLBaseGame::Subsystems().ui. With it the game thread starts the
// manager at start-up, hands it every drained thread message the frame does
// not handle itself (input and dialog answers), runs its script step once a
// frame, gates the scene's mouse and keyboard by its flags, passes device
// loss and reset on, and shuts it down after the workers have stopped.
//
//   CVLPluginManager manager;        // the game's own member
//   PluginManagerGameUi ui(manager); // lives as long as the game's threads
//   game.Subsystems().ui = &ui;      // before StartThreads
//
// The manager's file reader (and, if wanted, its notifier) are wired before
// StartThreads. A manager without a notifier of its own shows its message
// boxes through the game's window from Init to Shutdown. Drawing is not part of
// this: the game's Render calls RenderUI and RenderOffscreenControls.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/frame/game_subsystems.h"
#include "engine/script/host/message_notifier.h"
#include "engine/script/host/plugin_manager.h"

namespace VL3D {

class PluginManagerGameUi : public Game::IGameUi {
 public:
  explicit PluginManagerGameUi(CVLPluginManager& manager) : manager_(manager) {}

  // Game thread. The root covers the device's window size.
  HRESULT Init(Game::CVLBaseGame& game) override;
  // Also hands the manager back its built-in notifier when Init gave it the
  // window's, so nothing it shows later reaches a window that is gone.
  void Shutdown() override;
  void HandleMessage(const platform::ThreadMessage& message) override {
    manager_.HandleInputMessage(message);
  }
  // Applies a size recorded by ResizeRoot, then runs the script step.
  void Tick(float frameTime) override;
  // The scene's mouse is off in a frame in which the UI took it; its
  // keyboard is off while a window can take keys.
  bool TookMouse() const override { return manager_.UiTookMouseThisFrame(); }
  bool TookKeyboard() const override { return manager_.KeyboardTargetPresent(); }
  void OnLostDevice() override { manager_.OnLostDevice(); }
  void OnResetDevice() override { manager_.OnResetDevice(); }
  // Any thread (the main window's size messages call it too): the size is
  // kept and handed to the manager by the next Tick on the game thread.
  void ResizeRoot(int32_t width, int32_t height) override;

  CVLPluginManager& Manager() const { return manager_; }

 private:
  // Message boxes of the script host shown by the game's window.
  class WindowNotifier final : public IMessageNotifier {
   public:
    void SetWindow(Game::IGameWindow* window) { window_ = window; }
    void ShowMessage(const char* title, const char* text) override;

   private:
    Game::IGameWindow* window_ = nullptr;
  };

  void RestoreBuiltInNotifier();

  CVLPluginManager& manager_;
  WindowNotifier windowNotifier_;
  std::mutex sizeMutex_;
  std::optional<std::pair<int32_t, int32_t>> pendingSize_;
};

}  // namespace VL3D
