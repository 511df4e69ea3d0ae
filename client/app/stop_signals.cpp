#include "client/app/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace Orvine {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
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
    if (onStop_) onStop_();
  }
}

}  // namespace Orvine
