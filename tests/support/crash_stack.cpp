#include "tests/support/crash_stack.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv_test {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// Room for the handler when the crashing thread's own stack overflowed.
alignas(16) char alternateStack[64 * 1024];

void Write(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Names one frame's file and line through addr2line; the handler is on its
// way out, so starting a program is acceptable here.
void Symbolize(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return;
  char offset[32];
  // The return address points after the call; one byte back is inside it.
  const uintptr_t relative =
      reinterpret_cast<uintptr_t>(address) - 1 - reinterpret_cast<uintptr_t>(info.dli_fbase);
  std::snprintf(offset, sizeof offset, "0x%zx", static_cast<size_t>(relative));
  const pid_t child = fork();
  if (child == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execlp("addr2line", "addr2line", "-C", "-f", "-p", "-e", info.dli_fname, offset,
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

void PrintStackAndDie(int signal) {
  char line[96];
  std::snprintf(line, sizeof line, "\n*** test process got signal %d (%s); stack:\n", signal,
                strsignal(signal));
  Write(line);
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  Write("*** the same frames by file and line:\n");
  for (int i = 0; i < count; ++i) Symbolize(frames[i]);
  // The default action ends the process with the signal, so the runner still
  // sees a crash.
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

void PrintStackOnCrash() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return;  // the sanitizers print their own reports
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return;
#endif
#endif
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = PrintStackAndDie;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
  // backtrace loads its unwinder on first use; doing it now keeps that out
  // of the handler.
  void* warm[1];
  backtrace(warm, 1);
}

}  // namespace orv_test
