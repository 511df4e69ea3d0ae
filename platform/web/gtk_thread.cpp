#include "platform/web/gtk_thread.h"

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::web {
namespace {

std::once_flag startOnce;
bool running = false;
// Set once the process was prepared (by main, before any thread): the start
// of the GTK thread then leaves the environment alone, since by then other
// threads read it.
std::atomic<bool> prepared{false};

gboolean RunQueued(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void FreeQueued(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

void Start() {
  std::promise<bool> ready;
  std::future<bool> started = ready.get_future();
  if (!prepared.load()) PrepareProcessForWebPages();
  std::thread([&ready] {
    const bool ok = gtk_init_check(nullptr, nullptr) != FALSE;
    ready.set_value(ok);
    if (ok) gtk_main();
  }).detach();
  running = started.get();
  if (!running) std::fprintf(stderr, "web pages: no display for GTK; page textures stay empty\n");
}

}  // namespace

void PrepareProcessForWebPages() {
  if (prepared.exchange(true)) return;
  XInitThreads();
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

bool StartGtkThread() {
  std::call_once(startOnce, Start);
  return running;
}

bool RunOnGtkThread(std::function<void()> work) {
  if (!StartGtkThread()) return false;
  // Always queued, never run in place: the caller is not the GTK thread.
  g_idle_add_full(G_PRIORITY_DEFAULT, RunQueued, new std::function<void()>(std::move(work)), FreeQueued);
  return true;
}

bool CallOnGtkThread(std::function<void()> work, int timeoutMs) {
  struct Done {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  const bool queued = RunOnGtkThread([work = std::move(work), done] {
    work();
    std::lock_guard lock(done->mutex);
    done->done = true;
    done->signal.notify_all();
  });
  if (!queued) return false;
  std::unique_lock lock(done->mutex);
  return done->signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done->done; });
}

}  // namespace platform::web
