// A virtual X server (Xvfb) on a display number nobody uses, ended with the
// test: for tests that need a real X server (message boxes, window surfaces).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace orv::test {

class VirtualDisplay {
 public:
  VirtualDisplay() {
    for (int n = 71; n < 99 && pid_ < 0; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
      name_ = ":" + std::to_string(n);
      std::string program = "Xvfb";
      std::string screen = "640x480x24";
      char* argv[] = {program.data(),
                      name_.data(),
                      const_cast<char*>("-nolisten"),
                      const_cast<char*>("tcp"),
                      const_cast<char*>("-screen"),
                      const_cast<char*>("0"),
                      screen.data(),
                      nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0) pid_ = -1;
      posix_spawn_file_actions_destroy(&actions);
      for (int i = 0; i < 500 && pid_ > 0 && !std::filesystem::exists(socket); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (pid_ > 0 && !std::filesystem::exists(socket)) Stop();
    }
  }
  ~VirtualDisplay() { Stop(); }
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
