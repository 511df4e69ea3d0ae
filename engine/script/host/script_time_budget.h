// The time one call into the UI state may hold the game thread, counted in
// the game thread's own CPU time: while a message box the call showed is up,
// or the process is stopped (a debugger, Ctrl+Z, a paused machine), the
// thread does not run and the budget does not run down.
//
// The clocks are read only where the instruction hook looks at the budget
// (every so many instructions), never when a budget starts: raising an event
// renews the budget for every handler, and a clock read there would cost as
// much as the call itself. A budget counts from its first look on.
#pragma once
#include <cstdint>

namespace VL3D {

class ScriptTimeBudget {
 public:
  // A fresh budget, counted from the next look.
  void Restart() { marked_ = false; }
  // True when the thread has spent more than `limitNs` nanoseconds of its
  // CPU time since the budget's first look.
  bool Exceeded(int64_t limitNs);

 private:
  bool marked_ = false;
  // The wall clock at which the thread had spent nothing of the budget (or
  // earlier), and the thread's CPU time at the first look.
  int64_t wallMarkNs_ = 0;
  int64_t cpuMarkNs_ = 0;
};

}  // namespace VL3D
