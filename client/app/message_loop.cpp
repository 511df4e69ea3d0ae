#include "client/app/message_loop.h"

namespace Orvine {

int RunMessageLoop(platform::MessageQueue& windowQueue, VL3D::Game::CRVGame& game) {
  platform::ThreadMessage message;
  while (windowQueue.Get(message)) {
    if (message.message == VL3D::Game::WMU_STOP) break;
    // Without a window there is nothing else to do: no dialog can be shown.
  }
  // The window is gone: stop the game thread, then leave with quit code 0.
  game.StopGameThread();
  windowQueue.Close();
  return 0;
}

}  // namespace Orvine
