/*
 * Tests the zenity-backed dialog provider in layers. First the argument lists built for each
 * dialog kind, then how the tool's output and exit code become file and colour answers. Then the
 * child runner beneath them: its output cap, argument passing, descriptors and signal state.
 * Finally the scripted provider, which replays queued answers and records every request.
 */
#include "platform/dialog/zenity_provider.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog/scripted_provider.h"

using namespace platform::dialog;

namespace {

// Every kind gets the same title and filter; only a save request carries the default extension
// "scn", which the save cases below depend on.
FileDialogRequest Request(FileDialogKind kind) {
  FileDialogRequest r;
  r.kind = kind;
  r.title = "Open";
  r.filterName = "DDS File(*.dds,*.jpg,*.png)";
  r.patterns = {"*.dds", "*.jpg", "*.png"};
  if (kind == FileDialogKind::kSave) r.defaultExtension = "scn";
  return r;
}

// Builds the result of a child that started; a default ChildResult{} stands for one that never
// started.
ChildResult Output(int exitCode, std::string output) {
  return ChildResult{true, exitCode, std::move(output)};
}

TEST(ZenityProvider, ArgumentsForEachKindOfDialog) {
  using V = std::vector<std::string>;
  // The filter argument is the filter name, then " | ", then the patterns separated by spaces.
  const std::string filter = "--file-filter=DDS File(*.dds,*.jpg,*.png) | *.dds *.jpg *.png";
  EXPECT_EQ(FileSelectionArguments(Request(FileDialogKind::kOpen)),
            (V{"--file-selection", "--title=Open", filter}));
  EXPECT_EQ(FileSelectionArguments(Request(FileDialogKind::kOpenMultiple)),
            (V{"--file-selection", "--title=Open", filter, "--multiple", "--separator=\n"}));
  EXPECT_EQ(FileSelectionArguments(Request(FileDialogKind::kSave)),
            (V{"--file-selection", "--title=Open", filter, "--save", "--confirm-overwrite"}));
  // Colours are 0x00BBGGRR: here 0x11 = 17 is red, 0x22 = 34 green and 0x33 = 51 blue.
  EXPECT_EQ(ColorSelectionArguments(0x00332211), (V{"--color-selection", "--color=rgb(17,34,51)"}));
}

TEST(ZenityProvider, ReadsFileAnswers) {
  const auto open = Request(FileDialogKind::kOpen);
  const auto several = Request(FileDialogKind::kOpenMultiple);
  const auto save = Request(FileDialogKind::kSave);

  // A path with a space comes back whole, with only the trailing newline removed.
  FileDialogAnswer a = ReadFileSelection(Output(0, "/home/u/a b.dds\n"), open);
  ASSERT_TRUE(a.chosen);
  EXPECT_EQ(a.paths, std::vector<std::string>{"/home/u/a b.dds"});

  // Several paths are split on the newline separator set for multiple selection, so the '|' inside
  // "/d/y|z.png" stays part of its name.
  a = ReadFileSelection(Output(0, "/d/x.png\n/d/y|z.png\n"), several);
  ASSERT_TRUE(a.chosen);
  EXPECT_EQ(a.paths, (std::vector<std::string>{"/d/x.png", "/d/y|z.png"}));

  // A save without an extension gets the default one; one with a dot keeps its own.
  EXPECT_EQ(ReadFileSelection(Output(0, "/d/room\n"), save).paths[0], "/d/room.scn");
  // Only a dot in the last path part counts: "/d.x/room" has none there, so it still gets ".scn".
  EXPECT_EQ(ReadFileSelection(Output(0, "/d.x/room\n"), save).paths[0], "/d.x/room.scn");
  EXPECT_EQ(ReadFileSelection(Output(0, "/d/room.old\n"), save).paths[0], "/d/room.old");

  // Closed, failed, empty or not started: cancelled.
  EXPECT_FALSE(ReadFileSelection(Output(1, ""), open).chosen);
  // A nonzero exit cancels even when a path was printed.
  EXPECT_FALSE(ReadFileSelection(Output(-1, "/d/x\n"), open).chosen);
  // Output that is only a newline leaves an empty path, which counts as cancelled.
  EXPECT_FALSE(ReadFileSelection(Output(0, "\n"), open).chosen);
  // A child that never started is cancelled as well.
  EXPECT_FALSE(ReadFileSelection(ChildResult{}, open).chosen);
}

TEST(ZenityProvider, ReadsColourAnswersAsWindowsColours) {
  struct Case {
    ChildResult result;
    bool chosen;
    uint32_t color;
  };
  // The red value ends up in the low byte, e.g. rgb(255,128,0) gives 0x000080FF. A value out of
  // range, such as 300, or a name the reader does not parse, or a nonzero exit, gives not chosen
  // with the starting colour 0x00ABCDEF returned unchanged.
  const Case cases[] = {
      {Output(0, "rgb(255,128,0)\n"), true, 0x000080FF}, {Output(0, "rgba(1,2,3,0.5)\n"), true, 0x00030201},
      {Output(0, "#102030\n"), true, 0x00302010},        {Output(0, "rgb(300,0,0)\n"), false, 0x00ABCDEF},
      {Output(0, "green\n"), false, 0x00ABCDEF},         {Output(1, ""), false, 0x00ABCDEF},
  };
  for (const Case& c : cases) {
    const ColorAnswer answer = ReadColorSelection(c.result, 0x00ABCDEF);
    EXPECT_EQ(answer.chosen, c.chosen) << c.result.output;
    EXPECT_EQ(answer.color, c.color) << c.result.output;
  }
}

TEST(ZenityProvider, AMissingToolAnswersCancelled) {
  // The tool path does not exist, so the child never starts.
  ZenityProvider provider("/nonexistent/dialog-tool");
  EXPECT_FALSE(provider.ChooseFiles(Request(FileDialogKind::kOpen)).chosen);
  const ColorAnswer color = provider.ChooseColor(0x00112233);
  EXPECT_FALSE(color.chosen);
  // A cancelled colour answer hands back the colour the caller passed in.
  EXPECT_EQ(color.color, 0x00112233u);
}

TEST(ChildOutput, CollectsStandardOutputAndTheExitCode) {
  // The output is captured as raw bytes and the exit status is kept apart from it.
  ChildResult r = RunAndCollect("/bin/sh", {"-c", "printf 'a;b'; exit 3"});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.output, "a;b");
  // Arguments reach the program as they are, never through a shell.
  r = RunAndCollect("printf", {"%s", "$(echo no); rm -rf x"});
  EXPECT_EQ(r.output, "$(echo no); rm -rf x");
  // The third argument caps the collected output: the child writes 5000 bytes, but only the first
  // 100 are kept.
  r = RunAndCollect("/bin/sh", {"-c", "yes | head -c 5000"}, 100);
  EXPECT_EQ(r.output.size(), 100u);
}

TEST(ChildOutput, TheChildKeepsNoneOfOurDescriptorsBeyondTheStandardThree) {
  // A descriptor without close-on-exec, placed well above what `ls` opens itself.
  const int plain = open("/dev/null", O_RDONLY);
  ASSERT_GE(plain, 0);
  // F_DUPFD returns the lowest free descriptor at or above 100, and the copy does not carry
  // close-on-exec.
  const int leaked = fcntl(plain, F_DUPFD, 100);
  close(plain);
  ASSERT_GE(leaked, 100);
  ChildResult r = RunAndCollect("/bin/sh", {"-c", "ls /proc/self/fd"});
  close(leaked);
  std::istringstream names(r.output);
  std::vector<std::string> fds{std::istream_iterator<std::string>(names), {}};
  // Finding "1" shows the listing really came from the child's own descriptor table.
  EXPECT_NE(std::find(fds.begin(), fds.end(), "1"), fds.end()) << r.output;
  EXPECT_EQ(std::find(fds.begin(), fds.end(), std::to_string(leaked)), fds.end()) << r.output;
}

// The client blocks SIGINT and SIGTERM in every thread; a dialog tool it
// runs must still be stoppable by them.
TEST(ChildOutput, TheChildStartsWithNoSignalBlockedAndTheStopSignalsAtTheirDefault) {
  sigset_t stop, saved;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // The mask is restored right after the run, before any check, so a failing expectation cannot
  // leave this thread with the signals blocked.
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stop, &saved), 0);
  ChildResult r = RunAndCollect(SIGNAL_PROBE, {"--stdout-only"});
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  EXPECT_TRUE(r.started);
  // An empty blocked list, and the default action for INT, TERM and PIPE, are what the probe
  // reports for a child started in a clean state.
  EXPECT_EQ(r.output, "blocked= INT=dfl TERM=dfl PIPE=dfl\n");
}

TEST(ScriptedProvider, AnswersInOrderThenCancels) {
  ScriptedProvider provider;
  // One file answer and one colour answer are queued; each is used once, in order.
  provider.ScriptFiles(FileDialogAnswer{true, {"/a"}});
  provider.ScriptColor(ColorAnswer{true, 0x00010203});
  EXPECT_EQ(provider.ChooseFiles(Request(FileDialogKind::kOpen)).paths[0], "/a");
  // With the queue empty, the provider answers cancelled.
  EXPECT_FALSE(provider.ChooseFiles(Request(FileDialogKind::kSave)).chosen);
  EXPECT_EQ(provider.ChooseColor(7).color, 0x00010203u);
  // An empty colour queue gives back the colour passed in, here 7.
  EXPECT_EQ(provider.ChooseColor(7).color, 7u);
  // Each request is recorded, answered or not, in the order it was made.
  ASSERT_EQ(provider.FileRequests().size(), 2u);
  EXPECT_EQ(provider.FileRequests()[1].kind, FileDialogKind::kSave);
  EXPECT_EQ(provider.ColorRequests(), (std::vector<uint32_t>{7, 7}));
}

}  // namespace
