#include "client/app/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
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

// The watcher, while it runs: threads that a library started before the
// mask was set (the web engine's, at load) still take the signals, and
// their handler hands each one on to the watcher.
std::atomic<bool> forwarding{false};
pthread_t watcherThread;

void ForwardToWatcher(int signal) {
  const int savedErrno = errno;
  if (forwarding.load(std::memory_order_acquire)) pthread_kill(watcherThread, signal);
  errno = savedErrno;
}

void SetStopHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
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

bool StopSignals::Start(std::function<bool()> onStop) {
  if (watcher_.joinable()) return false;
  onStop_ = std::move(onStop);
  try {
    watcher_ = std::thread([this] { Watch(); });
  } catch (const std::system_error&) {
    return false;
  }
  watcherThread = watcher_.native_handle();
  forwarding.store(true, std::memory_order_release);
  SetStopHandlers(ForwardToWatcher);
  return true;
}

void StopSignals::Stop() {
  if (!watcher_.joinable()) return;
  SetStopHandlers(SIG_DFL);
  forwarding.store(false, std::memory_order_release);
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
    if (onStop_ && !onStop_()) EndBySignal(signal);
  }
}

}  // namespace Orvine
