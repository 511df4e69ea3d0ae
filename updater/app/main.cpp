// Wendrel: brings the program folder (the current directory) up to date from
// the static-content server and starts the client. With a display it shows
// its dialog; without one, or with --headless, it prints its status lines.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/config/deploy_settings.h"
#include "engine/core/texts.h"
#include "engine/http/user_agent.h"
#include "platform/clock/clock.h"
#include "platform/text/codepage.h"
#include "updater/app/update_dialog.h"
#include "updater/core/client_start.h"
#include "updater/core/headless_session.h"
#include "updater/core/http_downloader.h"
#include "updater/core/instance_lock.h"
#include "updater/core/program_files.h"
#include "updater/core/update_worker.h"

namespace {

using namespace Wendrel;

bool WantsHeadless(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) return true;
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
}

// WENDREL_WAIT_PERCENT (0 to 100) shortens the fixed waits; only tests set it.
int WaitPercent() {
  const char* text = std::getenv("WENDREL_WAIT_PERCENT");
  if (text == nullptr || *text == '\0') return 100;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > 100) return 100;
  return static_cast<int>(value);
}

std::string CurrentFolder() {
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string(".");
}

void PrintLine(const char* gbk) {
  std::printf("%s\n", platform::text::GbkToUtf8(gbk).c_str());
}

int RunWithDialog(UpdateWorker& worker, UpdateStatus& status, const std::string& folder) {
  std::thread thread([&worker] { worker.Run(); });
  DialogOutcome outcome = RunUpdateDialog(status);
  // Cancel raised the download's stop flag; an error may still be followed by
  // writes of the worker. Either way nothing ends before the worker does.
  thread.join();
  if (outcome != DialogOutcome::kStartClient) return 1;
  if (!StartClient(folder)) {
    ShowMessageBox(VL3D::Texts::kUpdaterStartClientFailed, true);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = WantsHeadless(argc, argv);
  if (!headless && !gtk_init_check(&argc, &argv)) headless = true;

  const std::string folder = CurrentFolder();
  InstanceLock lock;
  switch (lock.Acquire(folder)) {
    case InstanceLock::Result::kAcquired:
      break;
    case InstanceLock::Result::kAlreadyRunning:
      if (headless) {
        PrintLine(VL3D::Texts::kUpdaterAlreadyRunning);
      } else {
        ShowMessageBox(VL3D::Texts::kUpdaterAlreadyRunning, false);
      }
      return 1;
    case InstanceLock::Result::kFailed:
      std::fprintf(stderr, "Wendrel: cannot lock %s/%s\n", folder.c_str(), InstanceLock::kFileName);
      return 1;
  }

  ProgramFiles files(folder);
  files.RestoreInterruptedSwap();
  files.RemoveAbandonedTemporaryFiles();
  std::vector<std::string> problems;
  VL3D::DeploySettings deploy = VL3D::LoadDeploySettings(folder, &problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());

  VL3D::HTTP::HttpSetUserAgent("");
  UpdateStatus status;
  HttpDownloader downloader(status.CancelFlag());
  UpdateWorker worker({deploy.staticHost, WaitPercent()}, downloader, files, status, platform::SystemClock());
  if (headless) {
    PrintStatusLines(status, stdout);
    return RunHeadless(worker, status, [&folder] { return StartClient(folder); });
  }
  return RunWithDialog(worker, status, folder);
}
