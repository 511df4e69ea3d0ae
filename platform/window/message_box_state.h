// Message boxes and the processes behind them. SDL shows a box in a process
// of its own (a fork that draws it, or a dialog tool), made by the thread
// that asked for the box. Such a process inherits the client's blocked stop
// signals and, left alone, outlives the client: while a box is up, a process
// forked by that thread is ended with the client and takes the stop signals
// as usual.
#pragma once

namespace platform::window {

// Marks a box as up on the calling thread for its lifetime.
class MessageBoxUp {
 public:
  MessageBoxUp();
  ~MessageBoxUp();
  MessageBoxUp(const MessageBoxUp&) = delete;
  MessageBoxUp& operator=(const MessageBoxUp&) = delete;
};

// True while any thread shows a box (any thread may ask).
bool MessageBoxShowing();

// True when a display server is named in the environment, so a box can be
// shown at all.
bool DisplayAvailable();

}  // namespace platform::window
