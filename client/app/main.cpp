// Orvine: the community client. Runs in the program folder (the current
// directory): reads "config.vlp", mounts "Content.vlp", opens the main
// window, runs the game thread and the workers, and pumps the window's
// messages until the window closes. SIGINT and SIGTERM close the window.
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "client/app/crash_filter.h"
#include "client/app/stop_signals.h"
#include "client/game/rv_game.h"
#include "engine/core/texts.h"
#include "engine/window/main_window.h"
#include "platform/fs/path_resolver.h"
#include "platform/web/gtk_thread.h"

namespace {

using VL3D::Game::CRVGame;
using VL3D::Game::CVLMainWindow;

constexpr char16_t kClassName[] = u"RVClient";
constexpr char16_t kTitle[] = u"Orvine\u793e\u533a";  // Orvine社区
// How long a stop by signal waits for the game thread to leave its frames.
constexpr int kStopDeadlineMs = 3000;

// The one game object, made before main runs, with the crash filter behind it.
CRVGame g_game;
[[maybe_unused]] const bool g_crashFilterInstalled =
    Orvine::InstallCrashFilter(platform::fs::ProgramFolder(), &g_game.CrashUserId());

// The window belongs to the main thread and goes before the game object:
// the game's slots are emptied first.
struct WindowInGame {
  explicit WindowInGame(CVLMainWindow& window) { g_game.UseMainWindow(&window); }
  ~WindowInGame() { g_game.UseMainWindow(nullptr); }
};

int Run(Orvine::StopSignals& stopSignals, int argc, char** argv) {
  CVLMainWindow window(&g_game.InputFeed());
  WindowInGame wired(window);
  g_game.SetFirstFrameCallback([] {
    std::printf("Orvine: running in %s\n", platform::fs::ProgramFolder().c_str());
    std::fflush(stdout);
  });

  // Taken from the start, so a signal during a start-up message box ends the
  // client; one that comes before the window exists closes it once it does.
  std::atomic<bool> stopAsked{false};
  stopSignals.Start([&window, &stopAsked] {
    stopAsked.store(true, std::memory_order_release);
    window.Post(VL3D::Game::WMU_STOP, 0, 0);
    if (g_game.WaitOutOfFrames(kStopDeadlineMs)) return true;
    // The game thread is held inside one frame (native work such as a
    // script's string search) and cannot be reached. Ending here loses no
    // file: every file the client writes is written beside its target and
    // renamed over it whole, so a write cut short leaves the old file. Only
    // this run's scratch folder needs removing; saved script tables keep
    // their last saved state.
    std::fprintf(stderr, "Orvine: the game thread did not take up the stop within %d ms; ending now\n",
                 kStopDeadlineMs);
    g_game.RemoveTempFolder();
    std::fflush(nullptr);
    return false;
  });
  // The watcher ends before what it uses goes, on every way out.
  struct WatcherEndsFirst {
    Orvine::StopSignals& signals;
    ~WatcherEndsFirst() { signals.Stop(); }
  } watcherEndsFirst{stopSignals};
  if (g_game.Startup(kClassName, kTitle, argc, argv) != S_OK) {
    g_game.ShowMessage(VL3D::Texts::kInitDataFailed, VL3D::Texts::kError);
    return 1;
  }
  if (Failed(g_game.StartThreads())) {
    g_game.ShowMessage(VL3D::Texts::kRunFailed, VL3D::Texts::kError);
    return 1;
  }
  if (stopAsked.load(std::memory_order_acquire)) window.Post(VL3D::Game::WMU_STOP, 0, 0);
  // Returns once the window is closed and the game thread has ended.
  return window.RunMessageLoop();
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists (the web engine starts its own), so that every
  // thread inherits the mask and only the watcher takes the signals.
  Orvine::StopSignals stopSignals;
  platform::web::PrepareProcessForWebPages();
  const int code = Run(stopSignals, argc, argv);
  std::printf("Orvine: ended after %" PRIu64 " frames\n", g_game.FramesRun());
  return code;
}
