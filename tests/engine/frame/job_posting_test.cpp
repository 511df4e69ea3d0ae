/*
 * Checks which thread queue each posting call fills. LeastLoaded is tried against a table of
 * per-thread counts. The games' threads never start, so queue sizes and PendingJobs show exactly
 * where each job landed. A closed queue or a bad argument must fail and leave the counts at zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/frame/least_loaded.h"
#include "platform/clock/clock.h"
#include "test_game.h"

namespace VL3D::Game::Testing {
namespace {

TEST(JobPostingTest, LeastLoadedPicksTheSmallestCountAndTheLowerIndexOnATie) {
  // Each case seeds counts for threads first to first+n-1. For example, {2, 1, 1, 0} from 3 puts 0
  // on thread 6, which wins. {1, 0, 0, 1} ties threads 4 and 5, and the lower one, 4, is expected.
  const struct {
    std::vector<int32_t> counts;  // threads first..first+n-1
    int first;
    int chosen;
  } cases[] = {
      {{0, 0, 0, 0}, 3, 3}, {{2, 1, 1, 0}, 3, 6}, {{1, 0, 0, 1}, 3, 4}, {{5, 5, 5, 4}, 3, 6},
      {{0, 0}, 7, 7},       {{1, 0}, 7, 8},       {{3, 3}, 9, 9},       {{-1, 0}, 9, 9},
  };
  for (const auto& c : cases) {
    // Slots outside the range stay at zero, so the case {3, 3} from 9 expecting 9 shows that
    // LeastLoaded looks only between its bounds.
    std::atomic<int32_t> pending[kThreadCount] = {};
    for (size_t i = 0; i < c.counts.size(); ++i) pending[c.first + i] = c.counts[i];
    EXPECT_EQ(LeastLoaded(pending, c.first, c.first + static_cast<int>(c.counts.size()) - 1), c.chosen);
  }
}

struct Job : LoaderJobData {};
struct NoTarget : ILoaderJobTarget {
  void RunLoaderJob(LoaderJobData*) override {}
};

// Without started threads the queues keep what is posted, so the choice shows.
TEST(JobPostingTest, JobsGoToTheLeastLoadedThreadOfTheirGroup) {
  platform::FakeClock clock;
  CallLog log;
  TestGame game(clock, log);
  NoTarget target;
  std::vector<int> loaderChoices;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(game.PostLoaderJob(WMU_LOADER_JOB_FIRST + i % 4, new Job, &target), S_OK);
    // A thread is recorded once for each queued job beyond those already recorded, so each post
    // adds exactly the thread that took it. Ties go to the lowest thread, so jobs five and six
    // wrap back to 3 and 4.
    for (int t = kFirstLoaderThread; t <= kLastLoaderThread; ++t) {
      if (static_cast<int>(game.ThreadQueue(t).Size()) >
          std::count(loaderChoices.begin(), loaderChoices.end(), t)) {
        loaderChoices.push_back(t);
      }
    }
  }
  EXPECT_EQ(loaderChoices, (std::vector<int>{3, 4, 5, 6, 3, 4}));  // never 1 or 2
  EXPECT_EQ(game.PendingJobs(3), 2);

  for (int i = 0; i < 3; ++i) ASSERT_EQ(game.PostHttpJob(&target, 1), S_OK);
  ASSERT_EQ(game.PostHttpJob(&target, 0), S_OK);
  EXPECT_EQ(game.PendingJobs(7), 2);
  EXPECT_EQ(game.PendingJobs(8), 1);
  EXPECT_EQ(game.PendingJobs(9), 1);
  EXPECT_EQ(game.PendingJobs(10), 0);
  platform::ThreadMessage m;
  ASSERT_TRUE(game.ThreadQueue(9).Peek(m, false));
  EXPECT_EQ(m.message, WMU_HTTP_JOB);
  EXPECT_EQ(m.wParam, reinterpret_cast<uintptr_t>(&target));

  ASSERT_EQ(game.PostGameJobAlt(&target), S_OK);
  ASSERT_TRUE(game.ThreadQueue(kJobThread).Peek(m, false));
  EXPECT_EQ(m.message, WMU_GAME_JOB);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_EQ(game.PendingJobs(kJobThread), 1);
}

TEST(JobPostingTest, ARefusedPostFailsAndLeavesTheCountersAlone) {
  platform::FakeClock clock;
  CallLog log;
  TestGame game(clock, log);
  game.ThreadQueue(9).Close();
  game.ThreadQueue(kJobThread).Close();
  // Thread 9 and the job thread are closed, so these posts fail, and thread 10 is expected to stay
  // empty rather than take the refused job.
  EXPECT_EQ(game.PostHttpJob(nullptr, 0), E_FAIL);
  EXPECT_EQ(game.PendingJobs(9), 0);
  EXPECT_EQ(game.PendingJobs(10), 0);
  EXPECT_EQ(game.PostGameJob(nullptr), E_FAIL);
  EXPECT_EQ(game.PendingJobs(kJobThread), 0);

  Job job;  // not taken, so it stays ours
  NoTarget target;
  // A message outside the loader range is expected to be rejected with E_INVALIDARG before any
  // count changes.
  EXPECT_EQ(game.PostLoaderJob(WMU_HTTP_JOB, &job, &target), E_INVALIDARG);
  EXPECT_EQ(game.PendingJobs(3), 0);
  EXPECT_FALSE(game.PostThreadMessage(kThreadCount, WMU_STOP, 0, 0));
}

}  // namespace
}  // namespace VL3D::Game::Testing
