// Frames of a test's game thread against a peer on loopback: `frame` polls
// the sockets once, and a millisecond passes between frames. Built on the
// one wait of wait_until.h: a frame budget and a generous hang guard, and a
// loud failure when the condition never comes.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/wait_until.h"

namespace orv_test {

// Frames a wait on a loopback peer may take: far more than any answer
// needs, even with many logins on a loaded machine.
inline constexpr int64_t kPumpFrameBudget = 60000;
// Kept for the callers that name a longer guard for a heavy wait; the hang
// guard is never shorter than kHangGuard.
inline constexpr std::chrono::seconds kPumpHangGuard{kHangGuard};

// Frames until done() holds; false (with the failure reported) when the
// frame budget or the hang guard ran out first.
inline bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                      std::chrono::seconds guard = kPumpHangGuard) {
  const auto pumped = [&frame] {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const int64_t budget = std::max<int64_t>(kPumpFrameBudget, guard.count() * 1000);
  ::testing::AssertionResult result =
      WaitUntil("the pumped condition", done, pumped, budget, nullptr, std::max(guard, kHangGuard));
  if (!result) ADD_FAILURE() << result.message();
  return static_cast<bool>(result);
}

}  // namespace orv_test
