// The main thread's message pump for the main window's messages.
#pragma once
#include "client/game/rv_game.h"
#include "platform/thread/message_queue.h"

namespace Orvine {

// Takes the window's messages until it is closed (WMU_STOP: the orderly end,
// which stops the game thread and with it every worker). Returns the quit
// code, 0.
int RunMessageLoop(platform::MessageQueue& windowQueue, VL3D::Game::CRVGame& game);

}  // namespace Orvine
