// Request records from the game thread through an HTTP worker and back, with
// a worker loop shaped like the application frame's HTTP thread procedure.
#include "engine/http/http_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/thread/message_queue.h"
#include "tests/engine/http/standin_fixture.h"

namespace VL3D::HTTP {
namespace {

using standin::CannedResponse;
using testing_support::StandinTest;
using namespace std::chrono_literals;

// Both numbers lie inside the WM_USER + 6 to WM_USER + 27 range that Loop passes to Get, so both
// reach the worker.
constexpr uint32_t kStopMessage = platform::WM_USER + 11;     // 1035
constexpr uint32_t kHttpJobMessage = platform::WM_USER + 21;  // 1045

class HttpWorker {
 public:
  // The thread starts in the constructor's initializer list. Because queue_ and stop_ are declared
  // before thread_, they already exist when Loop first runs; moving thread_ above them would let
  // Loop touch unconstructed members.
  HttpWorker() : thread_([this] { Loop(); }) {}
  ~HttpWorker() { Stop(); }
  // The flag is set before the stop message is posted, so a job already running under
  // HttpRunJobRecord, which is handed stop_, can end early. The message wakes a loop blocked in
  // Get. A second call, as from the destructor after a test called Stop, posts again but skips the
  // join.
  void Stop() {
    stop_.store(1, std::memory_order_release);
    queue_.Post(kStopMessage);
    if (thread_.joinable()) thread_.join();
  }
  platform::MessageQueue& Queue() { return queue_; }

 private:
  // The loop ends when the flag is set, when Get returns false, or on the stop message. Other
  // messages in range are read and ignored. For a job, wParam carries the HttpRequest pointer that
  // PostJob posted.
  void Loop() {
    platform::ThreadMessage message;
    while (stop_.load(std::memory_order_acquire) == 0 &&
           queue_.Get(message, platform::WM_USER + 6, platform::WM_USER + 27)) {
      if (message.message == kStopMessage) return;
      if (message.message == kHttpJobMessage)
        HttpRunJobRecord(reinterpret_cast<void*>(message.wParam), stop_);
    }
  }
  platform::MessageQueue queue_;
  std::atomic<int32_t> stop_{0};
  std::thread thread_;
};

// Two workers per group, the less busy one taking the job, as the frame does.
class HttpQueue : public StandinTest {
 protected:
  // Four workers are created before the poster is installed, so every job the queue hands over has
  // somewhere to go. While holdJobs_ is set, the poster only records the job and reports S_OK.
  void SetUp() override {
    StandinTest::SetUp();
    for (auto& worker : workers_) worker = std::make_unique<HttpWorker>();
    SetHttpJobPoster([this](HttpRequest* request, int group) {
      if (holdJobs_) {
        held_.push_back({request, group});
        return S_OK;
      }
      return PostJob(request, group);
    });
  }
  HRESULT PostJob(HttpRequest* request, int group) {
    // Any nonzero group uses workers 0 and 1, and group 0 uses workers 2 and 3. next_ alternates
    // between the two: the first job of group 1 goes to worker 0, the next to worker 1. A failed
    // Post becomes E_FAIL.
    HttpWorker& worker = *workers_[(group != 0 ? 0 : 2) + (next_++ % 2)];
    return worker.Queue().Post(kHttpJobMessage, reinterpret_cast<uintptr_t>(request)) ? S_OK : E_FAIL;
  }
  // Hands the jobs queued while held to the workers.
  void ReleaseHeldJobs() {
    // The ASSERT leaves only this helper on failure, so held_ is not cleared in that case.
    for (const auto& [request, group] : held_) ASSERT_EQ(PostJob(request, group), S_OK);
    held_.clear();
  }
  void TearDown() override {
    // Resetting the workers stops and joins them before the poster is cleared, so no worker is
    // still running a job when the server is torn down.
    for (auto& worker : workers_) worker.reset();
    SetHttpJobPoster(nullptr);
    StandinTest::TearDown();
  }
  // The game thread's view: the distinct states seen, frame by frame, until the record settles.
  static std::vector<int32_t> WatchStates(const HttpRequest& request) {
    std::vector<int32_t> seen;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      const int32_t state = request.state.load(std::memory_order_acquire);
      // Only changes are recorded, so a record that stays queued for many polls adds one entry.
      if (seen.empty() || seen.back() != state) seen.push_back(state);
      if (state == kHttpDone || state == kHttpFailed) break;
      std::this_thread::sleep_for(1ms);
    }
    return seen;
  }

  // Indices 0 and 1 serve nonzero groups, and 2 and 3 serve group 0, as chosen in PostJob.
  std::unique_ptr<HttpWorker> workers_[4];
  int next_ = 0;
  // While set, queued jobs wait here instead of reaching a worker, so a test
  // can look at a record before any worker could have finished it.
  bool holdJobs_ = false;
  std::vector<std::pair<HttpRequest*, int>> held_;
};

// The 404 with no body must end failed with an empty response. The 503 with a body must still end
// done, carrying its status and body.
TEST_F(HttpQueue, GameThreadSeesQueuedThenDoneOrFailed) {
  server_->SetResponse("/rvmain/ok", CannedResponse::Slow(50, "{r=1}"));
  server_->SetResponse("/rvmain/down", CannedResponse::Status(404));
  CannedResponse busy = CannedResponse::Text("{busy=1}");
  busy.status = 503;
  server_->SetResponse("/rvmain/busy", busy);
  const struct {
    const char* path;
    int32_t state, status;
    const char* response;
  } cases[] = {{"/rvmain/ok", kHttpDone, 200, "{r=1}"},
               {"/rvmain/down", kHttpFailed, 404, ""},
               {"/rvmain/busy", kHttpDone, 503, "{busy=1}"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HttpRequest request;
    HttpRequestInit(request);
    request.kind = kHttpGetHostPath;
    HttpRequestSetHost(request, server_->HostPort().c_str());
    HttpRequestSetUrl(request, c.path);
    holdJobs_ = true;
    ASSERT_EQ(HttpRequestQueue(request, 0), 1);
    // The job is held, so no worker can have touched the record yet, and it must still read
    // queued.
    EXPECT_EQ(request.state.load(std::memory_order_acquire), kHttpQueued);
    holdJobs_ = false;
    ReleaseHeldJobs();
    // From the release on, the record is queued until it settles; a quick
    // answer may settle it before the first look.
    std::vector<int32_t> seen = WatchStates(request);
    // Two entries mean queued and then the final state; one entry means the answer came before the
    // first look. The ASSERT_LE rules out any third state becoming visible in between.
    if (seen.size() == 2u) {
      EXPECT_EQ(seen[0], kHttpQueued);
    }
    ASSERT_LE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), c.state);
    EXPECT_EQ(request.httpStatus, c.status);
    EXPECT_EQ(request.response, c.response);
  }
}

// Twelve records alternate between the two GET kinds and spread over groups 0, 1 and 2. Because
// PostJob tests only for zero, group 2 shares workers 0 and 1 with group 1. Each record gets its
// own query string.
TEST_F(HttpQueue, ManyRecordsOnBothGroupsAllSettle) {
  WriteFile("n.txt", "body");
  std::vector<std::unique_ptr<HttpRequest>> requests;
  for (int i = 0; i < 12; ++i) {
    auto request = std::make_unique<HttpRequest>();
    request->kind = i % 2 == 0 ? kHttpGetUrl : kHttpGetUrlAlt;
    HttpRequestSetUrl(*request, Url("/rvmain/n.txt?v=" + std::to_string(i)).c_str());
    ASSERT_EQ(HttpRequestQueue(*request, i % 3), 1);
    requests.push_back(std::move(request));
  }
  for (auto& request : requests) {
    EXPECT_EQ(WatchStates(*request).back(), kHttpDone);
    EXPECT_EQ(request->response, "body");
  }
}

// Three refusals: an empty URL leaves the record idle; a record that is not idle is refused; and a
// poster that fails marks the record failed and clears its old response.
TEST_F(HttpQueue, RefusesEmptyUrlsBusyRecordsAndMarksFailedPosts) {
  HttpRequest request;
  EXPECT_EQ(HttpRequestQueue(request, 1), 0);  // empty url
  EXPECT_EQ(request.state.load(), kHttpIdle);

  HttpRequestSetUrl(request, "/x");
  request.state.store(kHttpDone);
  EXPECT_EQ(HttpRequestQueue(request, 1), 0);  // not idle

  SetHttpJobPoster([](HttpRequest*, int) { return E_FAIL; });
  request.state.store(kHttpIdle);
  request.response = "old";
  EXPECT_EQ(HttpRequestQueue(request, 1), 0);
  EXPECT_EQ(request.state.load(), kHttpFailed);
  EXPECT_TRUE(request.response.empty());
}

// next_ starts at 0, so the first group 1 job goes to workers_[0]. Stopping that worker must
// return within a second and leave the record failed.
TEST_F(HttpQueue, StoppingWorkerEndsItsRequestPromptly) {
  server_->SetResponse("/rvmain/slow", CannedResponse::Slow(500, std::string(100, 's')));
  HttpRequest request;
  request.kind = kHttpGetUrl;
  HttpRequestSetUrl(request, Url("/rvmain/slow").c_str());
  ASSERT_EQ(HttpRequestQueue(request, 1), 1);
  ASSERT_TRUE(WaitForFirstRequest());
  const auto start = std::chrono::steady_clock::now();
  workers_[0]->Stop();  // the worker that took the job
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(request.state.load(std::memory_order_acquire), kHttpFailed);
}

// HttpRequestRun is called directly on the test thread, so the record is set to queued first; the
// next test shows that Run skips records that are not queued. The URL kinds get a full URL, the
// others a host plus a bare path. Every kind gets the same form field.
TEST_F(HttpQueue, EachKindRunsItsRequest) {
  WriteFile("k.txt", "kind");
  const struct {
    int32_t kind;
    const char* method;
    const char* target;
    const char* response;
  } cases[] = {
      {kHttpGetUrl, "GET", "/rvmain/k.txt", "kind"},
      {kHttpGetHostPath, "GET", "/rvmain/k.txt", "kind"},
      {kHttpFormPost, "POST", "/passport/clientlogin.php", "{result=0}"},
      {kHttpMultipartPost, "POST", "/passport/clientlogin.php", "{result=0}"},
      {kHttpGetUrlAlt, "GET", "/rvmain/k.txt", "kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    server_->ClearRequests();
    HttpRequest request;
    request.kind = c.kind;
    HttpRequestSetHost(request, server_->HostPort().c_str());
    const bool byUrl = c.kind == kHttpGetUrl || c.kind == kHttpGetUrlAlt;
    HttpRequestSetUrl(request, byUrl ? Url(c.target).c_str() : c.target);
    HttpFormPartsAddField(request.formParts, "u", "7");
    request.state.store(kHttpQueued);
    HttpRequestRun(request);
    EXPECT_EQ(request.state.load(), kHttpDone);
    EXPECT_EQ(request.response, c.response);
    const auto seen = server_->Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, c.method);
    EXPECT_EQ(seen[0].target, c.target);
  }
}

// A record that is not queued is left idle and sends nothing, even with an unknown kind. Once
// queued, the unknown kind ends failed.
TEST_F(HttpQueue, RunLeavesRecordsThatAreNotQueuedAlone) {
  HttpRequest request;
  HttpRequestSetUrl(request, Url("/rvmain/k.txt").c_str());
  request.kind = 9;  // unknown kind
  request.state.store(kHttpIdle);
  HttpRequestRun(request);
  EXPECT_EQ(request.state.load(), kHttpIdle);
  EXPECT_TRUE(server_->Requests().empty());
  request.state.store(kHttpQueued);
  HttpRequestRun(request);
  EXPECT_EQ(request.state.load(), kHttpFailed);
}

}  // namespace
}  // namespace VL3D::HTTP
