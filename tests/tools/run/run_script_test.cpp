// tools/run.sh started while its demo runs: the second refuses in one line
// that names the running demo, and the first's deploy.ini, logs, stand-ins
// and client carry on untouched. In the update demo the README's second
// client joins the running demo, and a run stopped while the updater works
// says no client ran. The demo runs from a build folder of the test's own
// holding the built programs, with a cmake that builds nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A build folder with what the demo runs, as links into the real build.
void MakeBuildFolder(const orv::test::TempFolder& build) {
  const fs::path real(ORV_BINARY_DIR);
  fs::create_directories(build / "program");
  for (const char* file : {"Content.vlp", "config.vlp"}) {
    fs::copy_file(real / "program" / file, fs::path(build / "program") / file);
  }
  fs::create_symlink(real / "client/app/Orvine", build / "program/Orvine");
  for (const char* tool : {"community-server/orvine-community-server", "standin/orv-standin"}) {
    fs::create_directories((fs::path(build.path()) / "tools" / tool).parent_path());
    fs::create_symlink(real / "tools" / tool, fs::path(build.path()) / "tools" / tool);
  }
  fs::create_directory_symlink(real / "server", build / "server");
  // The update demo: the updater in the program folder, the newer content.
  fs::create_symlink(real / "updater/app/Wendrel", build / "program/Wendrel");
  fs::create_directories(build / "update-demo");
  fs::create_directory_symlink(real / "update-demo/server", build / "update-demo/server");
}

// Starts a command line in a shell, both outputs into `output`.
pid_t StartShell(const std::string& command, const std::string& output) {
  std::string shell = "/bin/sh", dashC = "-c", line = command;
  char* argv[] = {shell.data(), dashC.data(), line.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The value of a "key = value" line of deploy.ini.
std::string DeployValue(const std::string& ini, const std::string& key) {
  const size_t at = ini.find(key + " = ");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 3;
  return ini.substr(from, ini.find('\n', from) - from);
}

class RunScript : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeBuildFolder(build_);
    // Everything is built already: configuring and building do nothing.
    bin_.Write("cmake", "#!/bin/sh\nexit 0\n");
    ::chmod((bin_ / "cmake").c_str(), 0755);
    setenv("PATH", (bin_.path() + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("ORV_BUILD_DIR", build_.path().c_str(), 1);
    setenv("ORV_JOBS", "1", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }

  // Starts tools/run.sh with the arguments, both outputs into `output`.
  static pid_t StartRun(const std::string& output, std::vector<std::string> arguments = {}) {
    std::string script = std::string(ORV_SOURCE_DIR) + "/tools/run.sh";
    std::vector<char*> argv = {script.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Waits until the file holds the text.
  static testing::AssertionResult Shows(const std::string& file, const std::string& text, const char* what) {
    return orv_test::WaitUntil(
        what, [&] { return orv::test::ReadAll(file).find(text) != std::string::npos; },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, 3000,
        [&] { return orv::test::ReadAll(file); });
  }

  // Waits for the run to end (a run still going after the wait is stopped
  // as Ctrl-C would); its wait status, or -1.
  static int EndOf(pid_t pid, const char* what) {
    int status = -1;
    const bool ended = orv_test::WaitUntil(
        what, [&] { return waitpid(pid, &status, WNOHANG) == pid; },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, 3000);
    if (ended) return status;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return -1;
  }

  orv::test::TempFolder build_, bin_, logs_;
};

TEST_F(RunScript, ASecondRunRefusesNamingTheRunningDemoAndLeavesItAlone) {
  const std::string firstOutput = logs_ / "first.txt";
  const pid_t first = StartRun(firstOutput);
  ASSERT_GT(first, 0);
  const bool running = orv_test::WaitUntil(
      "the first demo's client running",
      [&] { return orv::test::ReadAll(firstOutput).find("Orvine: running") != std::string::npos; },
      [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, 3000,
      [&] { return orv::test::ReadAll(firstOutput); });
  if (!running) EndOf(first, "the first demo stopped");
  ASSERT_TRUE(running);
  const std::string deploy = orv::test::ReadAll(build_ / "program/deploy.ini");
  const std::pair<std::string, std::string> logs[] = {
      {"community.log", orv::test::ReadAll(build_ / "run-logs/community.log")},
      {"static.log", orv::test::ReadAll(build_ / "run-logs/static.log")}};

  const std::string secondOutput = logs_ / "second.txt";
  const pid_t second = StartRun(secondOutput, {"acc", "guest", "0123456789abcdef0123456789abcdef"});
  ASSERT_GT(second, 0);
  const int secondStatus = EndOf(second, "the second run ending by itself");
  const std::string refusal = orv::test::ReadAll(secondOutput);
  EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) != 0) << refusal;
  EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << refusal;
  // The running demo by its process and its stand-ins' addresses.
  EXPECT_NE(refusal.find("process " + std::to_string(first)), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("127.0.0.1:" + DeployValue(deploy, "community_port")), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(DeployValue(deploy, "static_host")), std::string::npos) << refusal;

  EXPECT_EQ(orv::test::ReadAll(build_ / "program/deploy.ini"), deploy);
  for (const auto& [name, before] : logs) {
    const std::string now = orv::test::ReadAll(build_ / ("run-logs/" + name));
    EXPECT_FALSE(before.empty()) << name;
    EXPECT_EQ(now.rfind(before, 0), 0u) << name << " keeps what the first run wrote:\n" << now;
    EXPECT_EQ(now.find('\0'), std::string::npos) << name;
  }

  ASSERT_EQ(kill(first, SIGTERM), 0);
  const int firstStatus = EndOf(first, "the first demo ending after Ctrl-C");
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << orv::test::ReadAll(firstOutput);
}

// ORV_UPDATE_DEMO=1: the updater brings its copy of the program folder up
// to date and starts the client there; the README's second client, started
// in build/program, logs in to the same stand-ins.
TEST_F(RunScript, InTheUpdateDemoTheReadmesSecondClientJoins) {
  setenv("ORV_UPDATE_DEMO", "1", 1);
  setenv("WENDREL_WAIT_PERCENT", "0", 1);
  const std::string runOutput = logs_ / "run.txt";
  const pid_t run = StartRun(runOutput);
  unsetenv("ORV_UPDATE_DEMO");
  unsetenv("WENDREL_WAIT_PERCENT");
  ASSERT_GT(run, 0);
  const bool running = Shows(runOutput, "Orvine: running in " + build_.path() + "/update-demo/program",
                             "the updated client running");
  if (!running) EndOf(run, "the demo stopped");
  ASSERT_TRUE(running);
  EXPECT_NE(orv::test::ReadAll(runOutput).find("(cd " + build_.path() + "/program && ./Orvine)"),
            std::string::npos)
      << "the run names the second client's command";

  const std::string secondOutput = logs_ / "second.txt";
  const pid_t second = StartShell(
      "cd '" + build_.path() + "/program' && exec ./Orvine acc guest e54cfb3714f76cedd4b27889e1f6a174",
      secondOutput);  // the MD5 of "secret2"
  ASSERT_GT(second, 0);
  const bool joined =
      Shows(build_ / "run-logs/community.log", "login of 'guest' accepted", "the second client logged in");
  kill(second, SIGTERM);
  const int secondStatus = EndOf(second, "the second client ending");
  EXPECT_TRUE(joined) << orv::test::ReadAll(secondOutput);
  EXPECT_TRUE(WIFEXITED(secondStatus)) << orv::test::ReadAll(secondOutput);

  ASSERT_EQ(kill(run, SIGTERM), 0);
  const int runStatus = EndOf(run, "the demo ending after Ctrl-C");
  EXPECT_TRUE(WIFEXITED(runStatus) && WEXITSTATUS(runStatus) == 0) << orv::test::ReadAll(runOutput);
}

// Ctrl-C while the updater still works: no client ever ran, and the run's
// last words do not speak of one.
TEST_F(RunScript, ARunStoppedWhileTheUpdaterWorksSaysNoClientRan) {
  // An updater that waits for ever, once it said it started.
  const std::string started = logs_ / "updater-started";
  fs::remove(build_ / "program/Wendrel");
  build_.Write("program/Wendrel", "#!/bin/sh\necho started >'" + started + "'\nexec sleep 600\n");
  ::chmod((build_ / "program/Wendrel").c_str(), 0755);
  setenv("ORV_UPDATE_DEMO", "1", 1);
  const std::string runOutput = logs_ / "run.txt";
  const pid_t run = StartRun(runOutput);
  unsetenv("ORV_UPDATE_DEMO");
  ASSERT_GT(run, 0);
  const bool working = Shows(started, "started", "the updater working");
  ASSERT_EQ(kill(run, SIGTERM), 0);
  const int runStatus = EndOf(run, "the demo ending after Ctrl-C");
  ASSERT_TRUE(working);
  const std::string output = orv::test::ReadAll(runOutput);
  EXPECT_NE(output.find("before any client started"), std::string::npos) << output;
  EXPECT_EQ(output.find("client ended"), std::string::npos) << output;
  EXPECT_TRUE(WIFEXITED(runStatus)) << output;
}

}  // namespace
