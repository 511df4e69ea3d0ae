// A virtual X server (Xvfb) ended with the test: for tests that need a real X
// server (message boxes, window surfaces). Xvfb picks a free display number
// itself and tells it through -displayfd, so two tests starting at once
// cannot both take the same number.
//
// The server never resets: by default Xvfb tears itself down and starts
// again whenever its last client leaves, and drops any client that connects
// meanwhile ("cannot open display"). A test that looks at the display with
// short-lived tools (xdotool) would otherwise make every such look a reset
// that a program starting at the same moment can fall into.
//
// The server ends with the thread that started it even when the test program
// is killed (a timeout), so no Xvfb outlives its test holding a display.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace orv::test {

class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Everything the child needs is made before the fork: between fork and
    // exec it may only make async-signal-safe calls.
    constexpr int kDisplayFd = 3;
    std::string program = "Xvfb";
    std::string displayFd = std::to_string(kDisplayFd);
    std::string screen = "640x480x24";
    char* argv[] = {program.data(),
                    const_cast<char*>("-displayfd"),
                    displayFd.data(),
                    const_cast<char*>("-noreset"),
                    const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"),
                    const_cast<char*>("-screen"),
                    const_cast<char*>("0"),
                    screen.data(),
                    nullptr};
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);  // the test is gone already
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, STDERR_FILENO) < 0 || dup2(fds[1], kDisplayFd) < 0) _exit(127);
      // None of the test's other pipes and sockets go along.
      close_range(kDisplayFd + 1, ~0U, 0);
      execvp(program.c_str(), argv);
      _exit(127);
    }
    pid_ = pid;
    close(fds[1]);
    // The number arrives once the server accepts clients; the wait only
    // guards a server that never starts.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&ready, 1, 60000) == 1) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return;
    }
    name_ = ":" + number;
  }
  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool Running() const { return pid_ > 0; }
  const std::string& Name() const { return name_; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace orv::test
