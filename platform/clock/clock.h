// The performance counter and sleeping, behind an interface so frame timing
// can be tested on a fake clock.
#pragma once
#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Counter ticks since an arbitrary start; never goes backwards.
  virtual int64_t Counter() = 0;
  // Ticks per second.
  virtual int64_t Frequency() = 0;
  virtual void SleepMs(int milliseconds) = 0;
};

// CLOCK_MONOTONIC in nanoseconds.
class MonotonicClock final : public Clock {
 public:
  int64_t Counter() override;
  int64_t Frequency() override { return 1'000'000'000; }
  void SleepMs(int milliseconds) override;
};

// A clock that moves only when told to, or by the time a caller sleeps.
// Frequency is 1,000,000 (microseconds).
class FakeClock final : public Clock {
 public:
  int64_t Counter() override { return now_.load(std::memory_order_acquire); }
  int64_t Frequency() override { return 1'000'000; }
  void SleepMs(int milliseconds) override {
    sleptMs_.fetch_add(milliseconds, std::memory_order_acq_rel);
    AdvanceMicroseconds(int64_t{milliseconds} * 1000);
  }
  void AdvanceMicroseconds(int64_t us) { now_.fetch_add(us, std::memory_order_acq_rel); }
  int64_t TotalSleptMs() const { return sleptMs_.load(std::memory_order_acquire); }

 private:
  std::atomic<int64_t> now_{0};
  std::atomic<int64_t> sleptMs_{0};
};

// The clock every engine part uses unless a test injects another.
Clock& SystemClock();

}  // namespace platform
