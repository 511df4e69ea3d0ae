/*
 * A mutex-guarded deque of messages with a condition variable. Post appends a message and wakes
 * waiters. Get and GetFor wait until TakeLocked finds the first message in the range, and Close
 * wakes them for good.
 */
#include "platform/thread/message_queue.h"

#include <chrono>

namespace platform {

bool MessageQueue::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    messages_.push_back({message, wParam, lParam});
  }
  // notify_all, since waiters may want different ranges and only one of them may match.
  ready_.notify_all();
  return true;
}

bool MessageQueue::TakeLocked(ThreadMessage& out, uint32_t first, uint32_t last, bool remove) {
  const bool any = first == 0 && last == 0;
  for (auto it = messages_.begin(); it != messages_.end(); ++it) {
    if (any || (it->message >= first && it->message <= last)) {
      out = *it;
      if (remove) messages_.erase(it);
      return true;
    }
  }
  return false;
}

bool MessageQueue::Get(ThreadMessage& out, uint32_t first, uint32_t last) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (TakeLocked(out, first, last, true)) return true;
    // The queue is searched before the closed flag, so a closed queue still hands out what it
    // holds.
    if (closed_) return false;
    ready_.wait(lock);
  }
}

bool MessageQueue::GetFor(ThreadMessage& out, int timeoutMs, uint32_t first, uint32_t last) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (TakeLocked(out, first, last, true)) return true;
    if (closed_) return false;
    if (ready_.wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last search after the deadline, for a message posted as the wait timed out.
      return TakeLocked(out, first, last, true);
    }
  }
}

bool MessageQueue::Peek(ThreadMessage& out, bool remove, uint32_t first, uint32_t last) {
  std::lock_guard lock(mutex_);
  return TakeLocked(out, first, last, remove);
}

void MessageQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

bool MessageQueue::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

size_t MessageQueue::Size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

}  // namespace platform
