// An X server for tests that show web pages: Xvfb on a display number of
// its own choosing (-displayfd), with DISPLAY pointed at it. It is never
// stopped by the test: the web engine's thread keeps its connection until
// the process ends, and Xvfb ends by itself (-terminate) once our process,
// its last client, is gone. An empty string when it could not start.
#pragma once
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace orv::test {

// screen: width x height x depth of the one screen.
inline std::string StartTerminatingXvfb(const std::string& screen = "640x480x24") {
  int fds[2];
  if (pipe(fds) != 0) return "";
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen",   "0",
                                   screen, "-nolisten",  "tcp", "-terminate"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ);
  close(fds[1]);
  std::string display;
  if (spawned == 0) {
    pollfd wait{fds[0], POLLIN, 0};
    char buffer[16] = {};
    if (poll(&wait, 1, 15000) == 1) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
      if (n > 0) display = ":" + std::string(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n')));
    }
  }
  close(fds[0]);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  return display;
}

}  // namespace orv::test
