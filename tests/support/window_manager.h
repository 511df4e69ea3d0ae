// A window manager (openbox) on a test's own virtual display: for tests of
// what a desktop does to a program's windows (focus follows a click, the
// clicked window comes to the front, the click that activates a window is
// passed on to it). It ends with the test, and with the thread that started
// it should the test program be killed.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace orv::test {

class WindowManager {
 public:
  explicit WindowManager(const std::string& display) {
    // Made before the fork: the child may only make async-signal-safe calls.
    std::string program = "openbox";
    std::string displayVariable = "DISPLAY=" + display;
    char* argv[] = {program.data(), const_cast<char*>("--sm-disable"), nullptr};
    char* envp[] = {displayVariable.data(), nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) _exit(127);
      close_range(STDERR_FILENO + 1, ~0U, 0);
      execvpe(program.c_str(), argv, envp);
      _exit(127);
    }
    pid_ = pid;
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

}  // namespace orv::test
