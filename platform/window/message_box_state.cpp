#include "platform/window/message_box_state.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform::window {
namespace {

std::atomic<int> g_boxesUp{0};
std::atomic<pid_t> g_client{0};
thread_local bool t_showingBox = false;

// In the child of a fork (async-signal-safe calls only): a box's process
// ends with the client and takes SIGINT and SIGTERM again.
void AfterForkInChild() {
  if (!t_showingBox) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_client.load(std::memory_order_relaxed)) _exit(0);  // the client is gone already
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

MessageBoxUp::MessageBoxUp() {
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, &AfterForkInChild); });
  g_client.store(getpid(), std::memory_order_relaxed);
  t_showingBox = true;
  g_boxesUp.fetch_add(1, std::memory_order_acq_rel);
}

MessageBoxUp::~MessageBoxUp() {
  g_boxesUp.fetch_sub(1, std::memory_order_acq_rel);
  t_showingBox = false;
}

bool MessageBoxShowing() {
  return g_boxesUp.load(std::memory_order_acquire) > 0;
}

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

}  // namespace platform::window
