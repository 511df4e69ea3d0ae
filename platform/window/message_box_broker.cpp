/*
 * Requests are shared between the waiting thread and the queue, so Close can clear the queue while
 * each waiter still reads its own done flag. A request ends either shown (done is true) or
 * released by closing (done stays false).
 */
#include "platform/window/message_box_broker.h"

namespace platform::window {

MessageBoxBroker::MessageBoxBroker(Shower shower, Wake wake)
    : shower_(std::move(shower)), wake_(std::move(wake)) {}

bool MessageBoxBroker::ShowAndWait(const std::string& text, const std::string& title) {
  auto request = std::make_shared<Request>(Request{text, title, false});
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  queue_.push_back(request);
  lock.unlock();
  wake_();
  lock.lock();
  finished_.wait(lock, [&] { return request->done || closed_; });
  return request->done;
}

void MessageBoxBroker::RunPending() {
  for (;;) {
    std::shared_ptr<Request> request;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || closed_) return;
      request = queue_.front();
      queue_.pop_front();
    }
    // The box is shown with the lock free, so other threads can queue boxes and Close can release
    // waiters while it is up.
    shower_(request->text, request->title);
    {
      std::lock_guard lock(mutex_);
      request->done = true;
    }
    finished_.notify_all();
  }
}

void MessageBoxBroker::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
  }
  finished_.notify_all();
}

}  // namespace platform::window
