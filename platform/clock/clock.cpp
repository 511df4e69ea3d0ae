/*
 * Implements the monotonic clock on POSIX: the counter reads CLOCK_MONOTONIC in nanoseconds,
 * sleeping uses nanosleep, and SystemClock hands out one shared instance.
 */
#include "platform/clock/clock.h"

#include <ctime>

namespace platform {

int64_t MonotonicClock::Counter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void MonotonicClock::SleepMs(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec ts{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  // When a signal interrupts nanosleep, it stores the unslept rest in ts, so the loop completes
  // the full wait.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

Clock& SystemClock() {
  static MonotonicClock clock;
  return clock;
}

}  // namespace platform
