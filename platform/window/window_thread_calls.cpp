/*
 * CallAndWait and RunPending share one mutex-guarded queue of shared requests; each waiter sleeps
 * until its own request is done or the queue closes.
 */
#include "platform/window/window_thread_calls.h"

namespace platform::window {

bool WindowThreadCalls::CallAndWait(std::function<void()> call) {
  auto request = std::make_shared<Request>(Request{std::move(call), false});
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  queue_.push_back(request);
  // The mutex is free during wake_, so the window's thread can run the call before the waiter
  // sleeps; the wait then sees done at once.
  lock.unlock();
  wake_();
  lock.lock();
  finished_.wait(lock, [&] { return request->done || closed_; });
  return request->done;
}

void WindowThreadCalls::RunPending() {
  for (;;) {
    std::shared_ptr<Request> request;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || closed_) return;
      request = queue_.front();
      queue_.pop_front();
    }
    request->call();
    {
      std::lock_guard lock(mutex_);
      request->done = true;
    }
    finished_.notify_all();
  }
}

void WindowThreadCalls::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
  }
  finished_.notify_all();
}

}  // namespace platform::window
