// Frames of a test's game thread against a peer on loopback: `frame` polls
// the sockets once, and a millisecond passes between frames. The wait for a
// condition has a hang guard long enough for a loaded machine, so a test
// fails instead of hanging when the condition never comes.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace orv_test {

inline constexpr std::chrono::seconds kPumpHangGuard{5};

// Frames until done() holds; false when the hang guard ran out first. A wait
// on much work of other threads (dozens of logins) takes a longer guard.
inline bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                      std::chrono::seconds guard = kPumpHangGuard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace orv_test
