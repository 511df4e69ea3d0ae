#include "client/app/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <system_error>

#include "platform/window/message_box_state.h"

namespace Orvine {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// The signal's own default action, on this thread: the process ends as
// killed by it (a box's process goes with it).
[[noreturn]] void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace

StopSignals::StopSignals() {
  // A shell starts background programs with SIGINT ignored, and an ignored
  // signal never reaches sigwait: take both back to their default (they are
  // blocked, so the default action never runs).
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::~StopSignals() {
  Stop();
}

bool StopSignals::Start(std::function<void()> onStop) {
  if (watcher_.joinable()) return false;
  onStop_ = std::move(onStop);
  try {
    watcher_ = std::thread([this] { Watch(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void StopSignals::Stop() {
  if (!watcher_.joinable()) return;
  ending_.store(true, std::memory_order_release);
  // Aimed at the watcher itself, so no other thread sees it.
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
}

void StopSignals::Watch() {
  const sigset_t set = StopSet();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (ending_.load(std::memory_order_acquire)) return;
    if (platform::window::MessageBoxShowing()) EndBySignal(signal);
    if (onStop_) onStop_();
  }
}

}  // namespace Orvine
