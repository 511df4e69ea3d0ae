/*
 * Gives each calling thread a 64 KiB alternate signal stack from mmap, recorded in a thread_local
 * whose destructor disables and unmaps it when the thread ends. A thread that already has an
 * enabled stack, such as the one Install set up, keeps it untouched.
 */
#include "platform/crash/thread_stack.h"

#include <signal.h>
#include <sys/mman.h>

#include <cstddef>

namespace platform::crash {
namespace {

constexpr size_t kStackBytes = 64 * 1024;

// The thread's stack, taken out of use and unmapped when the thread ends.
struct ThreadStack {
  void* memory = nullptr;
  ~ThreadStack() {
    if (memory == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    // Disabling the stack before unmapping it keeps a late signal from being delivered onto freed
    // memory.
    sigaltstack(&off, nullptr);
    munmap(memory, kStackBytes);
  }
};

thread_local ThreadStack t_stack;

}  // namespace

bool UseAlternateStackOnThisThread() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return true;
  void* memory = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kStackBytes;
  if (sigaltstack(&stack, nullptr) != 0) {
    // On failure the mapping is released, so nothing leaks.
    munmap(memory, kStackBytes);
    return false;
  }
  t_stack.memory = memory;
  return true;
}

}  // namespace platform::crash
