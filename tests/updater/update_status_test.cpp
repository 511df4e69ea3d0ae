/*
 * Tests UpdateStatus, the object a worker thread and a timer share. The worker sets the status
 * text, progress, error, change log, completion and whether cancel is still allowed. Each
 * TakeTimerView call returns a snapshot and consumes the one-time items: the error flag and the
 * change log. A text sink passed to SetTextSink receives the status and error texts. RequestCancel
 * and DisallowCancel race, and exactly one of them succeeds.
 */
#include "updater/core/update_status.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Wendrel {
namespace {

TEST(UpdateStatus, TextsAreCutToTheirCapacityOnACharacterBoundary) {
  UpdateStatus status;
  // With kTextCapacity C, C-2 'a's plus the first 2-byte character would end at exactly C bytes.
  // It is dropped too, so a stored text holds fewer than C bytes and never half a character.
  std::string text(UpdateStatus::kTextCapacity - 2, 'a');
  text += "\xd6\xd0\xd6\xd0";  // two GBK characters straddling the limit
  status.SetStatusText(text);
  status.SetErrorText(text);
  UpdateStatus::TimerView view = status.TakeTimerView();
  EXPECT_EQ(view.statusText, std::string(UpdateStatus::kTextCapacity - 2, 'a'));
  EXPECT_EQ(view.errorText, view.statusText);
}

TEST(UpdateStatus, TimerTakesTheErrorAndTheChangeLogOnce) {
  UpdateStatus status;
  std::vector<std::string> lines;
  status.SetTextSink([&](const std::string& s) { lines.push_back(s); });
  status.SetStatusText("one");
  status.PostChangeLog("log");
  status.SetErrorText("bad");
  // A progress of 140 is read back as 100.
  status.SetProgress(140);

  UpdateStatus::TimerView first = status.TakeTimerView();
  EXPECT_TRUE(first.error);
  EXPECT_EQ(first.errorText, "bad");
  ASSERT_TRUE(first.changeLog.has_value());
  EXPECT_EQ(*first.changeLog, "log");
  EXPECT_EQ(first.progress, 100);
  EXPECT_EQ(first.statusText, "one");

  // The second view shows no error and no change log because the first view consumed them.
  // ErrorReported still stays true.
  UpdateStatus::TimerView second = status.TakeTimerView();
  EXPECT_FALSE(second.error);
  EXPECT_FALSE(second.changeLog.has_value());
  EXPECT_TRUE(status.ErrorReported());
  // The sink receives the status text and the error text, but not the change log.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "bad"}));
}

TEST(UpdateStatus, CancelIsRefusedOnceTheWorkerDisallowedIt) {
  UpdateStatus status;
  EXPECT_TRUE(status.DisallowCancel());
  EXPECT_FALSE(status.RequestCancel());
  EXPECT_FALSE(status.Cancelled());
  UpdateStatus::TimerView view = status.TakeTimerView();
  EXPECT_TRUE(view.cancelChanged);
  EXPECT_FALSE(view.cancelAllowed);

  UpdateStatus early;
  EXPECT_TRUE(early.RequestCancel());
  EXPECT_TRUE(early.Cancelled());
  // Once cancel wins, the shared flag that HttpDownloader is built from reads 1.
  EXPECT_EQ(early.CancelFlag().load(), 1);
  EXPECT_FALSE(early.DisallowCancel());  // the worker must stop
}

// Cancel and the worker's step past the point of no return race; exactly one wins.
TEST(UpdateStatus, CancelAndDisallowRaceToOneWinner) {
  // Two hundred rounds give the thread start many different timings against RequestCancel.
  for (int round = 0; round < 200; ++round) {
    UpdateStatus status;
    bool cancelled = false, disallowed = false;
    std::thread worker([&] { disallowed = status.DisallowCancel(); });
    cancelled = status.RequestCancel();
    worker.join();
    ASSERT_NE(cancelled, disallowed);
  }
}

// The worker writes 2000 times while the main thread keeps taking views. Every progress value seen
// must stay within 0 to 100, and the loop ends when a view reports done.
TEST(UpdateStatus, WorkerAndTimerShareFieldsSafely) {
  UpdateStatus status;
  std::thread worker([&] {
    for (int i = 0; i < 2000; ++i) {
      status.SetStatusText("status " + std::to_string(i));
      status.SetProgress(i % 101);
      status.PostChangeLog("log");
    }
    status.SetDone();
  });
  bool done = false;
  while (!done) {
    UpdateStatus::TimerView view = status.TakeTimerView();
    EXPECT_GE(view.progress, 0);
    EXPECT_LE(view.progress, 100);
    done = view.done;
  }
  worker.join();
}

}  // namespace
}  // namespace Wendrel
