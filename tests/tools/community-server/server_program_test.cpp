// The stand-in community server as a program: the run command stops it with
// a signal, which must end it cleanly however soon after its start it comes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/community-server/login_service.h"

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace {

// Upper bound for reading a line or waiting for the program to end.
constexpr auto kHangGuard = std::chrono::seconds(10);

// The program (by default on an ephemeral port), its output and its error
// output on pipes.
class ServerProgram {
 public:
  // Port 0 by default, so the printed line names whatever port the server got.
  explicit ServerProgram(std::vector<std::string> args = {"--port", "0"}) {
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends from leaking into the child; dup2 clears the flag on its copy,
    // so descriptors 1 and 2 still reach the child.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The program path becomes argv[0]; argv points into args, which must outlive posix_spawn.
    args.insert(args.begin(), COMMUNITY_SERVER_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // On failure pid_ is -1, so Started() is false and the destructor sends no signal.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends so a read sees end-of-file once the child exits, instead of
    // waiting for the hang guard.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ServerProgram() {
    if (pid_ > 0) {
      // SIGKILL and then waitpid reap a child the test never waited for.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  bool Started() const { return pid_ > 0; }

  // The next line it prints (on its error output), or "" when none comes
  // before the hang guard.
  std::string FirstLine() { return NextLine(out_); }
  // Both read standard output; NextErrorLine reads the error pipe.
  std::string NextLine() { return NextLine(out_); }
  std::string NextErrorLine() { return NextLine(err_); }

  // The wait status once the program ended; -1 when it is still running at
  // the hang guard.
  int WaitForEnd() {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG polls without blocking; once the child is reaped, pid_ becomes -1 so the
      // destructor does not signal that pid again.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The child is left running for the destructor to kill.
    return -1;
  }

  void Signal(int signal) const { kill(pid_, signal); }

 private:
  static std::string NextLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      // Polls in 100 ms slices so the deadline is checked regularly; a timeout just loops.
      if (poll(&ready, 1, 100) <= 0) continue;
      char c = 0;
      // One byte at a time, so nothing past the newline is consumed and the next call starts on
      // the next line; end-of-file or an error returns "" and drops a partial line.
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return "";
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

uint16_t PortOf(const std::string& listeningLine) {
  const size_t colon = listeningLine.find("127.0.0.1:");
  return colon == std::string::npos ? 0
                                    : static_cast<uint16_t>(std::atoi(listeningLine.c_str() + colon + 10));
}

TEST(CommunityServerProgram, TerminationSignalsEndItCleanlyRightAfterItSaysItListens) {
  // A fresh server for each signal, sent right after the first line, the earliest point at which
  // startup is known to be done.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ServerProgram server;
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(server.FirstLine().rfind("community server on 127.0.0.1:", 0), 0u);
    server.Signal(signal);
    const int status = server.WaitForEnd();
    ASSERT_NE(status, -1) << "still running";
    // A process killed by the signal fails WIFEXITED; the program must catch the signal and exit
    // with 0.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(CommunityServerProgram, RefusesBadArgumentsWithAReasonAndAnswersHelp) {
  // Non-numeric, negative, above 65535 and empty values must each give this message and exit code
  // 2.
  for (const char* port : {"abc", "-1", "70000", ""}) {
    SCOPED_TRACE(port);
    ServerProgram server({"--port", port});
    EXPECT_EQ(server.NextErrorLine(),
              std::string("bad --port '") + port + "': expected a number from 0 to 65535");
    const int status = server.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  }
  ServerProgram help({"--help"});
  EXPECT_EQ(help.FirstLine().rfind("usage: orvine-community-server", 0), 0u);
  const int status = help.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // first stays alive and keeps its port, so second cannot listen there and must exit with 1.
  ServerProgram first;
  const uint16_t taken = PortOf(first.FirstLine());
  ASSERT_NE(taken, 0);
  ServerProgram second({"--port", std::to_string(taken)});
  EXPECT_EQ(second.NextErrorLine(),
            "cannot listen on 127.0.0.1:" + std::to_string(taken) + ": Address already in use");
  EXPECT_EQ(WEXITSTATUS(second.WaitForEnd()), 1);
}

// A user can follow the client: every connection and every login is a line.
TEST(CommunityServerProgram, LogsEachConnectionAndLogin) {
  ServerProgram server;
  const uint16_t port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Connection numbers start at 1 in each server process.
  EXPECT_EQ(server.NextLine(), "connection 1 opened");
  community_server::Bytes login = community_server::MakePacket(88, 40);
  community_server::PutText(login, 8, 40, "demo");  // and no proof of the password
  ASSERT_EQ(send(s, login.data(), login.size(), MSG_NOSIGNAL), static_cast<ssize_t>(login.size()));
  EXPECT_EQ(server.NextLine(), "connection 1: login of 'demo' refused: wrong password");
  close(s);
  // Closing the client socket is what the server logs as closed.
  EXPECT_EQ(server.NextLine(), "connection 1 closed");
}

// The demo's two users log in without any --user, each with its own password.
TEST(CommunityServerProgram, KnowsTheDemoUsersByDefaultAndRefusesBadFriends) {
  ServerProgram server;
  const uint16_t port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);
  struct Case {
    const char* name;
    const char* password;
    const char* outcome;
  };
  const Case cases[] = {{"demo", "secret", "accepted"},
                        {"guest", "secret2", "accepted"},
                        {"guest", "secret", "refused: wrong password"},
                        {"demo2", "secret", "refused: no such user"}};
  // One server serves every case, so connection numbers rise from 1 to 4 in order.
  uint32_t connection = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(server.NextLine(), "connection " + std::to_string(++connection) + " opened");
    uint8_t auth[28] = {};
    // MSG_WAITALL waits until the whole 28-byte first packet is here, since its bytes 8 to 11 go
    // into this connection's proof.
    ASSERT_EQ(recv(s, auth, sizeof auth, MSG_WAITALL), static_cast<ssize_t>(sizeof auth));
    const std::string credential = community_server::Md5Text(c.password, std::strlen(c.password));
    const std::string hashed = credential + std::string(reinterpret_cast<const char*>(auth + 8), 4);
    community_server::Bytes login = community_server::MakePacket(88, 40);
    community_server::PutText(login, 8, 40, c.name);
    // The proof is Md5Text of (Md5Text(password) followed by those four bytes), so it depends on
    // what this connection received.
    community_server::PutText(login, 48, 32, community_server::Md5Text(hashed.data(), hashed.size()));
    ASSERT_EQ(send(s, login.data(), login.size(), MSG_NOSIGNAL), static_cast<ssize_t>(login.size()));
    EXPECT_EQ(server.NextLine(),
              "connection " + std::to_string(connection) + ": login of '" + c.name + "' " + c.outcome);
    close(s);
    EXPECT_EQ(server.NextLine(), "connection " + std::to_string(connection) + " closed");
  }
  // Each value breaks the ID:ID form in its own way: one ID, an empty second ID, the same ID
  // twice, a 0, letters, a trailing letter; every one must end with code 2.
  for (const char* friends : {"1001", "1001:", "1001:1001", "0:5", "a:b", "1:2x"}) {
    ServerProgram bad({"--port", "0", "--friends", friends});
    EXPECT_EQ(bad.NextErrorLine(), std::string("bad --friends (expected ID:ID of two users): ") + friends);
    EXPECT_EQ(WEXITSTATUS(bad.WaitForEnd()), 2);
  }
}

}  // namespace
