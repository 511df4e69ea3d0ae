// Per-thread message queues with the semantics of Windows thread messages:
// post from any thread, blocking get with an optional message-number range,
// non-blocking peek. Message numbers keep their WM_USER + n values and the
// wParam/lParam packing of the original protocol between threads.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_QUIT = 0x0012;

struct ThreadMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class MessageQueue {
 public:
  MessageQueue() = default;
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // False once the queue has been closed; the message was not queued.
  bool Post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

  // Blocks until a message in [first, last] arrives (first == last == 0 takes
  // any message). Returns false when the queue is closed and holds no match.
  bool Get(ThreadMessage& out, uint32_t first = 0, uint32_t last = 0);

  // Like Get but gives up after timeoutMs; false on time-out.
  bool GetFor(ThreadMessage& out, int timeoutMs, uint32_t first = 0, uint32_t last = 0);

  // Non-blocking: true when a matching message was found (and removed when remove).
  bool Peek(ThreadMessage& out, bool remove = true, uint32_t first = 0, uint32_t last = 0);

  // Wakes every waiter; further posts are refused. Messages still queued stay
  // readable so their payloads can be freed.
  void Close();
  bool IsClosed() const;
  size_t Size() const;

 private:
  bool TakeLocked(ThreadMessage& out, uint32_t first, uint32_t last, bool remove);

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<ThreadMessage> messages_;
  bool closed_ = false;
};

}  // namespace platform
