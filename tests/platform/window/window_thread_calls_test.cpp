/*
 * Checks that WindowThreadCalls runs a call asked for by another thread when the window thread
 * calls RunPending. It also checks that Close releases a waiter with false and refuses later
 * calls. The fixture's wake callback only counts, and WaitForWake spins on that count so the test
 * acts only once the call is queued.
 */
#include "platform/window/window_thread_calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using platform::window::WindowThreadCalls;

namespace {

// The window's thread in miniature: wakes are counted.
struct Fixture {
  std::atomic<int> wakes{0};
  WindowThreadCalls calls{[this] { wakes.fetch_add(1); }};
  void WaitForWake() {
    while (wakes.load() == 0) std::this_thread::yield();
  }
};

TEST(WindowThreadCalls, ACallAskedForByAnotherThreadRunsOnTheWindowThread) {
  Fixture f;
  std::thread::id ranOn;
  auto asked = std::async(std::launch::async,
                          [&] { return f.calls.CallAndWait([&] { ranOn = std::this_thread::get_id(); }); });
  f.WaitForWake();
  // The test thread acts as the window thread here, so the call must run on it.
  f.calls.RunPending();
  EXPECT_TRUE(asked.get());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(WindowThreadCalls, ClosingLetsAWaiterGoAndRefusesLaterCalls) {
  Fixture f;
  std::atomic<int> ran{0};
  auto asked = std::async(std::launch::async, [&] { return f.calls.CallAndWait([&] { ran.fetch_add(1); }); });
  f.WaitForWake();
  // The window goes away before it looked at the queue: nobody may wait on.
  f.calls.Close();
  EXPECT_FALSE(asked.get());
  EXPECT_FALSE(f.calls.CallAndWait([&] { ran.fetch_add(1); }));
  // Close discarded the queued call, so RunPending finds nothing to run.
  f.calls.RunPending();
  EXPECT_EQ(ran.load(), 0);
}

}  // namespace
