// The one way a test waits for something: a condition checked between
// frames, a budget of frames that says in the test's own terms how long the
// wait may take, and a wall-clock hang guard far beyond any loaded machine's
// pace, there only so that a test that would hang fails instead. A wait that
// ends without its condition fails loudly, naming the wait, the frames run
// and the last value seen.
//
//   ASSERT_TRUE(orv_test::WaitUntil("ten frames after the resize",
//       [&] { return game.FramesRun() >= until; }, [&] { window.PumpMessages(5); },
//       1000, [&] { return std::to_string(game.FramesRun()); }));
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace orv_test {

inline constexpr std::chrono::seconds kHangGuard{150};

inline ::testing::AssertionResult WaitUntil(const char* what, const std::function<bool()>& done,
                                            const std::function<void()>& frame, int64_t frameBudget,
                                            const std::function<std::string()>& lastSeen = nullptr,
                                            std::chrono::seconds hangGuard = kHangGuard) {
  const auto start = std::chrono::steady_clock::now();
  int64_t frames = 0;
  bool guardRanOut = false;
  // done() is asked once per frame: it may take what it waited for.
  for (;;) {
    if (done()) return ::testing::AssertionSuccess();
    if (frames >= frameBudget) break;
    if (std::chrono::steady_clock::now() - start > hangGuard) {
      guardRanOut = true;
      break;
    }
    frame();
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "waited for " << what << ": not reached after " << frames << " frames (budget " << frameBudget
          << ") in " << seconds << " s" << (guardRanOut ? " (the hang guard ran out)" : "");
  if (lastSeen) failure << "; last seen: " << lastSeen();
  return failure;
}

// "Nothing happened" is proven by a barrier, never by a pause: after the
// action that must have no effect, the test does a later one that is allowed
// to have an effect and whose effect travels the same way, waits for that
// effect, and then checks that the first left none.

}  // namespace orv_test
