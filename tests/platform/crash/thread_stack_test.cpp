// A thread whose own stack overflowed: with an alternate stack of its own the
// crash handler still runs and writes the log.
#include "platform/crash/thread_stack.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/crash/crash_handler.h"
#include "tests/support/temp_folder.h"

namespace {

std::atomic<int32_t> gNoUser{0};

__attribute__((noinline)) int Deeper(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == -1) return 0;  // never: keeps the recursion from being a loop
  return Deeper(depth + 1) + frame[0];
}

[[noreturn]] void OverflowOnAThread(const std::string& folder) {
  if (!platform::crash::Install(folder, "", &gNoUser)) std::_Exit(3);
  std::thread thread([] {
    if (!platform::crash::UseAlternateStackOnThisThread()) std::_Exit(5);
    Deeper(0);
  });
  thread.join();
  std::_Exit(4);
}

}  // namespace

TEST(CrashThreadStackDeathTest, AnOverflowedThreadStillWritesTheLog) {
  orv::test::TempFolder folder;
  EXPECT_EXIT(OverflowOnAThread(folder.path()), testing::KilledBySignal(SIGSEGV), "");
  EXPECT_TRUE(orv::test::ReadAll(folder / "err.log").starts_with("orvine exception log(")) << folder.path();
}

TEST(CrashThreadStack, AThreadKeepsTheStackItHas) {
  std::thread thread([] {
    EXPECT_TRUE(platform::crash::UseAlternateStackOnThisThread());
    stack_t first{};
    sigaltstack(nullptr, &first);
    EXPECT_TRUE(platform::crash::UseAlternateStackOnThisThread());
    stack_t second{};
    sigaltstack(nullptr, &second);
    EXPECT_EQ(first.ss_sp, second.ss_sp);
  });
  thread.join();
}
