// Work that must run on the window's thread, asked for by any thread: SDL
// wants message boxes and window changes made by the thread that owns the
// window. The asking thread queues its call, wakes the window's thread and
// waits until the call has run. Once the window is going away the queue is
// closed: waiting calls return at once without running and new ones are
// refused, so a thread that waits here can never hold up the window's thread
// that waits for it.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::window {

class WindowThreadCalls {
 public:
  // Asks the window's thread to look at the queue; any thread.
  using Wake = std::function<void()>;

  explicit WindowThreadCalls(Wake wake) : wake_(std::move(wake)) {}

  // Any thread other than the window's: queues the call and waits until it
  // has run. False when the queue was closed first (the call did not run).
  bool CallAndWait(std::function<void()> call);
  // The window's thread: runs every queued call, in order.
  void RunPending();
  // The window's thread: refuses further calls and releases every waiter.
  void Close();

 private:
  struct Request {
    std::function<void()> call;
    bool done = false;
  };

  Wake wake_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<Request>> queue_;
  bool closed_ = false;
};

}  // namespace platform::window
