// The main window of a run without one: the messages posted to the window
// wait in a queue that the main thread pumps, and message boxes go to
// standard error only (the game object already writes them there).
#pragma once
#include "engine/frame/game_subsystems.h"
#include "platform/thread/message_queue.h"

namespace Orvine {

class HeadlessWindow : public VL3D::Game::IGameWindow {
 public:
  bool Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    return queue_.Post(message, wParam, lParam);
  }
  platform::MessageQueue& Queue() { return queue_; }

 private:
  platform::MessageQueue queue_;
};

}  // namespace Orvine
