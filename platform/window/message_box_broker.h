// Message boxes shown by the window's thread on behalf of any thread. SDL
// wants dialogs shown by the thread that owns the window, so another thread
// queues its request, wakes the window's thread and waits until the box was
// closed. Once the window is going away the broker is closed: waiting
// requests return at once and new ones are refused, so a thread that waits
// for a box can never hold up the window's thread that waits for it.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::window {

class MessageBoxBroker {
 public:
  // Shows one box (UTF-8 texts) and returns when it was closed.
  using Shower = std::function<void(const std::string& text, const std::string& title)>;
  // Asks the window's thread to look at the queue; any thread.
  using Wake = std::function<void()>;

  MessageBoxBroker(Shower shower, Wake wake);

  // Any thread other than the window's: queues the box and waits until it was
  // shown and closed. False when the broker was closed first.
  bool ShowAndWait(const std::string& text, const std::string& title);
  // The window's thread: shows every queued box, in order.
  void RunPending();
  // The window's thread: refuses further boxes and releases every waiter.
  void Close();

 private:
  struct Request {
    std::string text;
    std::string title;
    bool done = false;
  };

  Shower shower_;
  Wake wake_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<Request>> queue_;
  bool closed_ = false;
};

}  // namespace platform::window
