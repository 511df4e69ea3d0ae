// The static-content stand-in as a program: its arguments are checked, and
// every request it answers is a line on its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/http/http_client.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

// The program with its output and error output on one pipe.
class StandinProgram {
 public:
  // Both stdout and stderr of STANDIN_PROGRAM go to the pipe's write end. The parent then closes
  // that end, so reads see end of file once the child exits; O_CLOEXEC keeps the original pipe
  // descriptors out of the child. If pipe2 fails, pid_ and out_ stay -1.
  explicit StandinProgram(std::vector<std::string> args) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    args.insert(args.begin(), STANDIN_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  // ExitCode sets pid_ to -1, so a program already reaped is not killed again here.
  ~StandinProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // The next line, or "" when none comes within ten seconds.
  std::string NextLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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

  // Blocks until the program exits; a death by signal gives -1.
  int ExitCode() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(StandinProgram, RefusesABadPortAndLogsEveryRequest) {
  // A non-number, a negative and a value above 65535 each give one message line and exit code 2.
  for (const char* port : {"abc", "-1", "70000"}) {
    StandinProgram bad({"--root", "/nonexistent", "--port", port});
    EXPECT_EQ(bad.NextLine(),
              std::string("orv-standin: bad --port '") + port + "': expected a number from 0 to 65535");
    EXPECT_EQ(bad.ExitCode(), 2);
  }

  orv::test::TempFolder root;
  root.Write("a.txt", "hello");
  // With port 0 the program picks its own port, and its first line names the address to connect
  // to.
  StandinProgram standin({"--root", root.path(), "--port", "0"});
  const std::string listening = standin.NextLine();
  ASSERT_EQ(listening.rfind("listening on 127.0.0.1:", 0), 0u) << listening;
  const std::string host = listening.substr(std::string("listening on ").size());
  std::string body;
  int32_t status = 0;
  EXPECT_EQ(VL3D::HTTP::HttpGetToMemory(("http://" + host + "/rvmain/a.txt?v=7").c_str(), body, status, true),
            S_OK);
  // Each answered request prints the method, the path with its query, and the status code.
  EXPECT_EQ(standin.NextLine(), "GET /rvmain/a.txt?v=7 200");
  VL3D::HTTP::HttpGetToMemory(("http://" + host + "/rvmain/none.txt").c_str(), body, status, true);
  EXPECT_EQ(standin.NextLine(), "GET /rvmain/none.txt 404");
}

}  // namespace
