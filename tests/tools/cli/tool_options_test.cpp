// Every tool of tools/ answers --help with its usage and exit code 0, and
// refuses an unknown option or a missing argument with one line on the error
// output, a non-zero exit code and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

// ORV_SOURCE_DIR is a compile-time macro; scripts run from the source tree.
std::string Script(const char* name) {
  return std::string(ORV_SOURCE_DIR) + "/tools/" + name;
}

struct Tool {
  std::string name;     // as the tool calls itself in its output
  std::string program;  // the path to run
  // Each entry is an argument list, without the program, that must be refused; an empty list means
  // no arguments at all.
  std::vector<std::vector<std::string>> refused;
};

// The program paths are compile-time macros; each call builds a fresh list.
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
      {"orvine-crowd", CROWD_PROGRAM, {{"--bogus"}, {"--port"}, {"stray"}}},
      {"run", Script("run.sh"), {{"--bogus"}, {"acc", "-x"}}},
      {"test", Script("test.sh"), {{"--bogus"}, {"--ci", "extra"}}},
      {"install-deps", Script("install-deps.sh"), {{"--bogus"}}},
      {"check-format", Script("check-format.sh"), {{"--bogus"}}},
  };
}

bool IsEmptyFolder(const std::string& folder) {
  // The overload without error_code throws on a missing folder, which fails the test instead of
  // returning false.
  return std::filesystem::is_empty(folder);
}

TEST(ToolOptions, HelpPrintsTheUsageAndEndsWithZero) {
  // folder is the working directory each tool runs in and must stay empty; logs is a separate
  // folder passed to RunProgram, so what it holds never counts.
  orv::test::TempFolder folder, logs;
  for (const Tool& tool : Tools()) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(tool.name + " " + help);
      const orv::test::ProgramRun outcome = orv::test::RunProgram({tool.program, help}, logs, folder.path());
      EXPECT_EQ(outcome.exit, 0) << outcome.err;
      // The usage must contain Tool::name, which for scripts is the file name without .sh.
      EXPECT_NE(outcome.out.find(tool.name), std::string::npos) << outcome.out;
      EXPECT_EQ(outcome.err, "");
      // Every tool and both forms of help share one folder, so a file left behind fails every
      // later check too.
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
      std::vector<std::string> words = {tool.program};
      words.insert(words.end(), args.begin(), args.end());
      // A non-zero exit, nothing on the output, and the working folder still empty.
      const orv::test::ProgramRun outcome = orv::test::RunProgram(words, logs, folder.path());
      EXPECT_NE(outcome.exit, 0);
      EXPECT_EQ(outcome.out, "");
      // ASSERT, so back() below never runs on an empty string.
      ASSERT_FALSE(outcome.err.empty());
      // Exactly one newline and it comes last: one line, not a usage dump.
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      EXPECT_EQ(outcome.err.back(), '\n');
      EXPECT_TRUE(IsEmptyFolder(folder.path()));
    }
  }
}

}  // namespace
