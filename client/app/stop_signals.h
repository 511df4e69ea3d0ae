// SIGINT and SIGTERM ask the client to close its main window, which runs the
// normal shut-down. The signals are blocked in every thread and taken by one
// watcher thread with sigwait, so no thread is interrupted mid-work and the
// request is an ordinary message (a thread that a library made before the
// mask was set only hands them on to the watcher). While a message box holds the main thread
// no message is handled, and a stop that is not taken up in time (the game
// thread held in one frame) is not honoured: the signal then ends the client
// as it would any program.
#pragma once
#include <atomic>
#include <functional>
#include <thread>

namespace Orvine {

class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread; threads made afterwards
  // inherit the mask. Construct before any other thread exists.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Starts the watcher: onStop runs on it for every signal taken (unless a
  // message box is up, see above); it answers false when the stop was not
  // taken up in time.
  bool Start(std::function<bool()> onStop);
  // Ends and joins the watcher.
  void Stop();

 private:
  void Watch();

  std::function<bool()> onStop_;
  std::thread watcher_;
  std::atomic<bool> ending_{false};
};

}  // namespace Orvine
