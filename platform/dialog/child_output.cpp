/*
 * Runs a program through posix_spawnp with its standard output on a pipe, then returns what it
 * printed and how it exited. RunAndCollect spawns, closes its own write end, drains the pipe with
 * ReadAll until the child closes it, and only then reaps it with WaitForExit, so a child that
 * prints more than the pipe holds never blocks.
 */
#include "platform/dialog/child_output.h"

#include "platform/process/child_signals.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace platform::dialog {

namespace {

void ReadAll(int fd, std::string& output, size_t maxOutput) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // Past the limit room is 0, so reading goes on and the bytes are dropped rather than leaving
    // the child stuck on a full pipe.
    const size_t room = maxOutput - output.size();
    output.append(buffer, std::min(room, static_cast<size_t>(n)));
  }
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildResult RunAndCollect(const std::string& program, const std::vector<std::string>& args,
                          size_t maxOutput) {
  ChildResult result;
  int pipeFds[2];
  // Close-on-exec keeps both ends out of the child; the dup2 below gives the child a copy as
  // standard output without the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  // The tool gets standard input, output and error only, none of our files
  // or sockets that lack close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  pid_t pid = 0;
  const int spawned = platform::process::ResetSignalsForChild(&attributes)
                          ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                          : -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Without closing this copy, ReadAll would never see end of file.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return result;
  }
  result.started = true;
  ReadAll(pipeFds[0], result.output, maxOutput);
  close(pipeFds[0]);
  result.exitCode = WaitForExit(pid);
  return result;
}

}  // namespace platform::dialog
