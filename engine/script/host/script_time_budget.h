// The time one call into the UI state may hold the game thread, counted in
// the game thread's own CPU time: while a message box the call showed is up,
// or the process is stopped (a debugger, Ctrl+Z, a paused machine), the
// thread does not run and the budget does not run down.
//
// The thread's CPU clock is a system call, so it is read once where an
// outermost call begins, and after that only where the instruction hook
// looks at the budget (every so many instructions) and the cheap wall clock
// has passed the limit. Renewing the budget for the next script of the same
// call (each handler of a raised event gets one) reads no clock: that budget
// counts from the last look at an earlier script of the call, or from the
// call's start. So native work a script starts before its first look
// (copying or searching long strings) is counted; what an earlier script did
// after its own last look (fewer instructions than one stride) is counted to
// the next one too.
#pragma once
#include <cstdint>

namespace VL3D {

class ScriptTimeBudget {
 public:
  // An outermost call begins: the one read of the CPU clock that the
  // budgets of its scripts count from, and a fresh budget.
  void StartCall();
  // A fresh budget for the next script of the call, counted from the last
  // look (or the call's start).
  void Restart() { started_ = false; }
  // True when the thread has spent more than `limitNs` nanoseconds of its
  // CPU time since the budget started.
  bool Exceeded(int64_t limitNs);

 private:
  bool started_ = false;
  bool startCpuKnown_ = false;
  // The wall clock and the thread's CPU time read together, last at the
  // call's start or at a look that read the CPU clock.
  int64_t pairWallNs_ = 0;
  int64_t pairCpuNs_ = 0;
  // The wall clock at the last look (or the call's start).
  int64_t lastLookWallNs_ = 0;
  // The wall clock at which the thread had spent nothing of the budget (or
  // earlier), and, once it was needed, the CPU time at the budget's start
  // (or later).
  int64_t startWallNs_ = 0;
  int64_t startCpuNs_ = 0;
};

}  // namespace VL3D
