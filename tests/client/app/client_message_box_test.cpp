// Start-up error boxes of the built client: their text reaches standard
// error with or without a display, and a stop signal ends the client while a
// box holds its main thread (on a virtual X server, the box's own process
// goes too).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/app/client_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_owners.h"

namespace {

// "错误: 无法验证版本信息": the box of a missing version file, in UTF-8.
const std::string kVersionBoxLine =
    "\xe9\x94\x99\xe8\xaf\xaf: "
    "\xe6\x97\xa0\xe6\xb3\x95\xe9\xaa\x8c\xe8\xaf\x81\xe7\x89\x88\xe6\x9c\xac\xe4\xbf"
    "\xa1\xe6\x81\xaf";

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
      children.push_back(pid);
    }
  }
  closedir(proc);
  return children;
}

// Alive and not a zombie left for someone else to reap.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}  // namespace

TEST(ClientMessageBox, WithoutADisplayTheStartUpErrorReachesStandardError) {
  orv::test::TempFolder folder;  // no "config.vlp"
  orv::test::ClientProcess client(folder.path());
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(client.WaitForOutput("Orvine: running")) << client.Output();
  EXPECT_NE(client.Output().find(kVersionBoxLine + "\n"), std::string::npos) << client.Output();
  client.Signal(SIGTERM);
  const int status = client.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << client.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ClientMessageBox, AStopSignalEndsTheClientAndItsBoxWhileTheBoxIsUp) {
  orv::test::VirtualDisplay display;
  ASSERT_TRUE(display.Running()) << "Xvfb (package xvfb) is needed";
  orv::test::TempFolder folder;  // no "config.vlp": the version box comes up during start-up
  orv::test::ClientProcess client(folder.path(), display.Name());
  ASSERT_TRUE(client.Started());
  const pid_t clientPid = client.Pid();
  // Whatever happens, nothing of the client outlives the test: held still (so
  // no box process comes after the look), its box processes and itself go.
  std::vector<pid_t> box;
  struct EndsEverything {
    orv::test::ClientProcess& client;
    std::vector<pid_t>& box;
    ~EndsEverything() {
      if (client.Pid() > 0) {
        client.Signal(SIGSTOP);
        for (pid_t child : ChildrenOf(client.Pid())) kill(child, SIGKILL);
        client.Signal(SIGKILL);
      }
      for (pid_t child : box) kill(child, SIGKILL);
    }
  } endsEverything{client, box};

  ASSERT_TRUE(client.WaitForOutput(kVersionBoxLine, 10)) << client.Output();
  // The box is drawn by a process of its own, and it is up once that process
  // shows a window. Which process that is depends on the display: SDL's own
  // box (a fork of the client) or, where that cannot load its font, a dialog
  // tool; only the tool names its process on the window, so the box is told
  // by the X server's record of who made the window. The client may start
  // short helpers first (a box fork that gave up), and its own window would
  // mean the box was passed by.
  orv::test::WindowOwners owners(display.Name());
  ASSERT_TRUE(owners.Usable()) << "the X server does not tell the processes of its clients (X-Resource 1.2)";
  std::set<pid_t> lastOwners;
  ASSERT_TRUE(orv_test::WaitUntil(
      "the box's window on the display",
      [&] {
        lastOwners = owners.OfViewableWindows();
        for (pid_t child : ChildrenOf(clientPid)) {
          if (Running(child) && lastOwners.count(child) != 0) box.push_back(child);
        }
        return !box.empty();
      },
      [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, 3000,
      [&] {
        std::string seen = "processes with a window:";
        for (pid_t owner : lastOwners) seen += " " + std::to_string(owner);
        return seen + " (the client is " + std::to_string(clientPid) + ")";
      }))
      << client.Output();

  client.Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(client.WaitFor(10, status)) << "the signal did not end the client: " << client.Output();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status << " " << client.Output();
  bool boxGone = false;
  for (int i = 0; i < 500 && !boxGone; ++i) {
    boxGone = !Running(box[0]);
    if (!boxGone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(boxGone);
}
