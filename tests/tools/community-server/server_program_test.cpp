// The stand-in community server as a program: the run command stops it with
// a signal, which must end it cleanly however soon after its start it comes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr auto kHangGuard = std::chrono::seconds(10);

// The program on an ephemeral port, its output on a pipe.
class ServerProgram {
 public:
  ServerProgram() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char program[] = COMMUNITY_SERVER_PROGRAM;
    char port[] = "--port";
    char zero[] = "0";
    char* argv[] = {program, port, zero, nullptr};
    if (posix_spawn(&pid_, program, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  ~ServerProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool Started() const { return pid_ > 0; }

  // The first line it prints, or "" when none comes before the hang guard.
  std::string FirstLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char c = 0;
      if (read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return "";
  }

  // The wait status once the program ended; -1 when it is still running at
  // the hang guard.
  int WaitForEnd() {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  void Signal(int signal) const { kill(pid_, signal); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(CommunityServerProgram, TerminationSignalsEndItCleanlyRightAfterItSaysItListens) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ServerProgram server;
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(server.FirstLine().rfind("community server on 127.0.0.1:", 0), 0u);
    server.Signal(signal);
    const int status = server.WaitForEnd();
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
