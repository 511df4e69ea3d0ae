/*
 * Connects the frame's UI slot to the plug-in manager. Init lends the manager the window's
 * notifier and sizes its root before starting it, and Tick applies a size that any thread queued
 * under the mutex before the script step runs. Shutdown, or a failed Init, takes the borrowed
 * notifier back.
 */
#include "engine/script/host/plugin_manager_game_ui.h"

#include "engine/frame/base_game.h"

namespace VL3D {

HRESULT PluginManagerGameUi::Init(Game::CVLBaseGame& game) {
  const Game::GameSubsystems& subsystems = game.Subsystems();
  if (subsystems.window != nullptr && !manager_.HasMessageNotifier()) {
    windowNotifier_.SetWindow(subsystems.window);
    manager_.SetMessageNotifier(&windowNotifier_);
  }
  if (subsystems.device != nullptr) {
    int32_t width = 0, height = 0;
    subsystems.device->GetWindowSize(width, height);
    manager_.ResizeRoot(width, height);
  }
  const HRESULT result = manager_.Init();
  // The frame calls Shutdown only after a successful Init.
  if (Failed(result)) RestoreBuiltInNotifier();
  return result;
}

void PluginManagerGameUi::Shutdown() {
  manager_.Shutdown();
  RestoreBuiltInNotifier();
}

void PluginManagerGameUi::RestoreBuiltInNotifier() {
  // Comparing addresses leaves a notifier the game set itself in place; passing null hands the
  // manager back its built-in one.
  if (&manager_.Notifier() == &windowNotifier_) manager_.SetMessageNotifier(nullptr);
}

void PluginManagerGameUi::Tick(float frameTime) {
  std::optional<std::pair<int32_t, int32_t>> size;
  {
    std::lock_guard lock(sizeMutex_);
    // Swapping takes the pending size and clears it in one step under the lock, so several
    // ResizeRoot calls between ticks collapse to the last one.
    size.swap(pendingSize_);
  }
  if (size) manager_.ResizeRoot(size->first, size->second);
  manager_.Tick(frameTime);
}

void PluginManagerGameUi::ResizeRoot(int32_t width, int32_t height) {
  std::lock_guard lock(sizeMutex_);
  pendingSize_.emplace(width, height);
}

void PluginManagerGameUi::WindowNotifier::ShowMessage(const char* title, const char* text) {
  // Null strings become empty ones; the window call takes the text before the title.
  if (window_ != nullptr) window_->ShowMessageBox(text != nullptr ? text : "", title != nullptr ? title : "");
}

}  // namespace VL3D
