// Every tool of tools/ answers --help with its usage and exit code 0, and
// refuses an unknown option or a missing argument with one line on the error
// output, a non-zero exit code and nothing written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

// Runs the program in `folder` (no shell) with its outputs in `logs`.
Outcome RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                const orv::test::TempFolder& logs) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string outPath = logs / "stdout", errPath = logs / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  Outcome outcome;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = orv::test::ReadAll(outPath);
  outcome.err = orv::test::ReadAll(errPath);
  return outcome;
}

std::string Script(const char* name) {
  return std::string(ORV_SOURCE_DIR) + "/tools/" + name;
}

struct Tool {
  std::string name;     // as the tool calls itself in its output
  std::string program;  // the path to run
  std::vector<std::vector<std::string>> refused;
};

std::vector<Tool> Tools() {
  return {
      {"orv-ui-art", UI_ART_PROGRAM, {{}, {"--bogus"}, {"-x", "out"}, {"out", "extra"}}},
      {"orv-sound-builder", SOUND_BUILDER_PROGRAM, {{}, {"--bogus"}, {"out", "extra"}}},
      {"orv-model-builder",
       MODEL_BUILDER_PROGRAM,
       {{}, {"--sample"}, {"--bogus", "out.mdx"}, {"--sample", "out.mdx", "extra"}, {"model.txt"}}},
      {"orv-version-file", VERSION_FILE_PROGRAM, {{}, {"--bogus"}, {"1.0,1.0", "list.txt"}}},
      {"vlp", VLP_PROGRAM, {{}, {"--bogus"}, {"create", "out.vlp"}, {"create", "out.vlp", ".", "--bogus"}}},
      {"orv-standin", STANDIN_PROGRAM, {{"--bogus"}, {"--port"}, {"--respond", "/x"}}},
      {"orvine-community-server", COMMUNITY_SERVER_PROGRAM, {{"--bogus"}, {"--port"}, {"stray"}}},
      {"run", Script("run.sh"), {{"--bogus"}, {"acc", "-x"}}},
      {"test", Script("test.sh"), {{"--bogus"}, {"--ci", "extra"}}},
      {"install-deps", Script("install-deps.sh"), {{"--bogus"}}},
      {"check-format", Script("check-format.sh"), {{"--bogus"}}},
  };
}

bool IsEmptyFolder(const std::string& folder) {
  return std::filesystem::is_empty(folder);
}

TEST(ToolOptions, HelpPrintsTheUsageAndEndsWithZero) {
  orv::test::TempFolder folder, logs;
  for (const Tool& tool : Tools()) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(tool.name + " " + help);
      const Outcome outcome = RunTool(tool.program, {help}, folder.path(), logs);
      EXPECT_EQ(outcome.exit, 0) << outcome.err;
      EXPECT_NE(outcome.out.find(tool.name), std::string::npos) << outcome.out;
      EXPECT_EQ(outcome.err, "");
      EXPECT_TRUE(IsEmptyFolder(folder.path()));
    }
  }
}

TEST(ToolOptions, UnknownOptionsAndMissingArgumentsAreRefusedInOneLineWithNothingWritten) {
  orv::test::TempFolder folder, logs;
  for (const Tool& tool : Tools()) {
    for (const std::vector<std::string>& args : tool.refused) {
      std::string line = tool.name;
      for (const std::string& arg : args) line += " " + arg;
      SCOPED_TRACE(line);
      const Outcome outcome = RunTool(tool.program, args, folder.path(), logs);
      EXPECT_NE(outcome.exit, 0);
      EXPECT_EQ(outcome.out, "");
      ASSERT_FALSE(outcome.err.empty());
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      EXPECT_EQ(outcome.err.back(), '\n');
      EXPECT_TRUE(IsEmptyFolder(folder.path()));
    }
  }
}

}  // namespace
