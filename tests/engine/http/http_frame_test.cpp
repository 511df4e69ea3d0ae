// Request records queued while a game runs are taken by the game's own HTTP
// workers; once the game is gone, queueing fails instead of posting nowhere.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/frame/base_game.h"
#include "engine/http/http_queue.h"
#include "tests/engine/http/standin_fixture.h"

namespace VL3D::HTTP {
namespace {

using namespace std::chrono_literals;
using testing_support::StandinTest;

// Polls the record's state every millisecond while it is still queued or idle, giving up after ten
// seconds. It returns whatever state it last read, so a worker that never finishes shows up as a
// failed expectation instead of a hung test.
int32_t WaitUntilSettled(const HttpRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int32_t state = request.state.load(std::memory_order_acquire);
  while ((state == kHttpQueued || state == kHttpIdle) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
    state = request.state.load(std::memory_order_acquire);
  }
  return state;
}

class HttpThroughTheGame : public StandinTest {};

TEST_F(HttpThroughTheGame, BothGroupsRunOnTheGamesWorkersUntilTheGameIsGone) {
  WriteFile("page.txt", "served");
  auto game = std::make_unique<Game::CVLBaseGame>();
  const char* argv[] = {"orvine"};
  ASSERT_EQ(game->Startup(u"Test", u"Test", 1, argv, root_.c_str()), S_OK);
  ASSERT_EQ(game->StartThreads(), S_OK);
  HttpSetUserAgent(kClientUserAgent);

  // Group 1 is queued before group 0 so that both kinds of worker are used. Each record must
  // settle as done with the bytes of the file written above.
  for (int group : {1, 0}) {
    SCOPED_TRACE(group);
    HttpRequest request;
    request.kind = kHttpGetUrl;
    HttpRequestSetUrl(request, Url("/rvmain/page.txt").c_str());
    ASSERT_EQ(HttpRequestQueue(request, group), 1);
    EXPECT_EQ(WaitUntilSettled(request), kHttpDone);
    EXPECT_EQ(request.response, "served");
  }

  // The game thread is stopped and the game destroyed before the late record is queued. With no
  // workers left, queueing must return 0 and mark the record failed instead of leaving it queued.
  game->StopGameThread();
  game.reset();
  HttpRequest late;
  late.kind = kHttpGetUrl;
  HttpRequestSetUrl(late, Url("/rvmain/page.txt").c_str());
  EXPECT_EQ(HttpRequestQueue(late, 1), 0);
  EXPECT_EQ(late.state.load(), kHttpFailed);
}

}  // namespace
}  // namespace VL3D::HTTP
