// SIGINT and SIGTERM ask the client to close its main window, which runs the
// normal shut-down. The signals are blocked in every thread and taken by one
// watcher thread with sigwait, so no thread is interrupted mid-work and the
// request is an ordinary message. While a message box holds the main thread
// no message is handled: the signal then ends the client as it would any
// program.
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
  // message box is up, see above).
  bool Start(std::function<void()> onStop);
  // Ends and joins the watcher.
  void Stop();

 private:
  void Watch();

  std::function<void()> onStop_;
  std::thread watcher_;
  std::atomic<bool> ending_{false};
};

}  // namespace Orvine
