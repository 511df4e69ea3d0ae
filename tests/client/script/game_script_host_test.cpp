// Game script functions registered in a real plug-in manager's UI state: the
// web login check on the client's own HTTP workers with its answer handed
// to the script's callback, and profiles kept in the manager's saved tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/logic/logic.h"
#include "client/script/game_script_interface.h"
#include "engine/script/host/registry_names.h"
#include "platform/clock/clock.h"
#include "tests/client/logic/logic_test_support.h"
#include "tests/engine/script/host/request_fixture.h"
#include "tests/support/pump_frames.h"
#include "tools/community-server/login_service.h"

using VL3D::Game::CRVLogic;
namespace cs = community_server;

namespace {

// The user id the login service gives demo; after login it is sent as the form field u.
constexpr uint32_t kDemoId = 1001;

// Records which workers each request was queued for.
class WorkerRecordingServices : public orv_test::RecordingRequestServices {
 public:
  // Script requests arrive through QueueHttp. The pointer is kept apart from clientWorkers so a
  // test can tell which queue a request used, and the request is then passed on to the base as
  // usual.
  bool QueueHttp(VL3D::HTTP::HttpRequest& request) override {
    scriptWorkers.push_back(&request);
    return RecordingRequestServices::QueueHttp(request);
  }
  bool QueueClientHttp(VL3D::HTTP::HttpRequest& request) override {
    clientWorkers.push_back(&request);
    // Client-worker requests are recorded here and then also handed to the base's QueueHttp, so
    // they are held alongside script requests.
    return RecordingRequestServices::QueueHttp(request);
  }
  std::vector<VL3D::HTTP::HttpRequest*> scriptWorkers, clientWorkers;
};

class GameScriptHost : public orv_test::RequestTest {
 protected:
  void SetUp() override {
    // The recording services are given to the manager before ScriptHostTest::SetUp runs.
    manager.SetRequestServices(&workers);
    ScriptHostTest::SetUp();
    // Keep is the callback handed to RV_ValidateLogin. It appends each (param, table) pair to Got,
    // so Got[1] holds the first answer.
    Run("Got = {}\nfunction Keep(p, t) Got[#Got + 1] = {p = p, t = t} end");
    logic = std::make_unique<CRVLogic>(events, env, clock);
    logic->Start();
    VL3D::Game::RegisterGameScriptInterface(L(), *logic);
  }
  void TearDown() override {
    for (const auto& request : manager.PendingHttpRequests()) {
      // Requests still in the queued state when the test ends are marked failed before the logic
      // stops, so none is left waiting.
      if (request->state.load() == VL3D::HTTP::kHttpQueued) request->state.store(VL3D::HTTP::kHttpFailed);
    }
    logic->Stop();
  }
  bool LogInAsDemo() {
    cs::LoginConfig login;
    login.users = {{"demo", "secret", kDemoId}};
    cs::InstallLoginService(server, login);
    if (!server.Start()) return false;
    // The logic is pointed at the local server's port, so the RV_Login_Go call below logs in
    // there.
    logic->SetServer("127.0.0.1", server.Port());
    logic->SetClientVersionPair({"1.0", "1.0"});
    Run(R"(RV_Login_Go(0, "demo", "secret", 0))");
    // Runs network frames until exactly one OnLoginOK has been recorded. The result is false if
    // PumpUntil gives up first.
    return orv_test::PumpUntil([&] { return events.Count("OnLoginOK") == 1; },
                               [&] { logic->UpdateNetwork(0.0f); });
  }

  WorkerRecordingServices workers;
  std::vector<std::string> sequence;
  orv_test::SequencedEvents events{sequence};
  orv_test::RecordingEnvironment env{sequence};
  platform::FakeClock clock;
  cs::CommunityServer server;
  std::unique_ptr<CRVLogic> logic;
};

TEST_F(GameScriptHost, ValidateLoginPostsTheUserAndCredentialOnTheClientWorkers) {
  ASSERT_TRUE(LogInAsDemo());
  // Fewer than two arguments, or no function first: nothing is asked.
  Run("RV_ValidateLogin(Keep); RV_ValidateLogin('Keep', 1)");
  // Neither refused call queued a request.
  EXPECT_TRUE(workers.http.empty());

  Run("RV_ValidateLogin(Keep, 'param')");
  ASSERT_EQ(workers.clientWorkers.size(), 1u);
  EXPECT_TRUE(workers.scriptWorkers.empty());
  VL3D::HTTP::HttpRequest& request = *workers.clientWorkers[0];
  EXPECT_EQ(request.kind, VL3D::HTTP::kHttpFormPost);
  EXPECT_EQ(request.host, "127.0.0.1:8080");
  EXPECT_EQ(request.url, "/passport/clientlogin.php");
  std::string fields;
  // Fields are joined as name=value; in order, with a missing value printed as empty, so a single
  // comparison checks both names and order.
  for (const auto& part : request.formParts) fields += part.name + "=" + part.value.value_or("") + ";";
  // The credential is the MD5 text of "secret".
  EXPECT_EQ(fields, "u=1001;k=5ebe2294ecd0e0f08eab7690d2a6ee69;");

  // The answer reaches the callback as a script request's would.
  Finish(&request, VL3D::HTTP::kHttpDone, 200, "{ok = true, uid = 1001}");
  // Deliver hands the finished request to its callback, and that is when Keep runs.
  Deliver();
  // tostring turns the boolean ok into text, because GlobalString reads strings.
  Run("P, OK, UID = Got[1].p, tostring(Got[1].t.ok), Got[1].t.uid");
  EXPECT_EQ(GlobalString("P"), "param");
  EXPECT_EQ(GlobalString("OK"), "true");
  EXPECT_EQ(GlobalNumber("UID"), 1001);
}

TEST_F(GameScriptHost, ProfilesAreTheManagersSavedTables) {
  Run(R"(
    stored = tostring(RegisterProfile("chat", {size = 14}))
    notTable = select("#", RegisterProfile("n", 5))
    size = GetProfile("chat").size
    extra = select("#", GetProfile("chat", 1))
    unknown = select("#", GetProfile("nothing"))
  )");
  EXPECT_EQ(GlobalString("stored"), "true");
  // select("#", ...) counts returned values, so 0 means RegisterProfile returned nothing for a
  // non-table profile, not even nil.
  EXPECT_EQ(GlobalNumber("notTable"), 0);
  EXPECT_EQ(GlobalNumber("size"), 14);
  EXPECT_EQ(GlobalNumber("extra"), 0);
  EXPECT_EQ(GlobalNumber("unknown"), 0);
  // A saved value that is not a table is no profile.
  lua_getfield(L(), LUA_REGISTRYINDEX, VL3D::ScriptRegistry::kSavedTables);
  ASSERT_TRUE(lua_istable(L(), -1));
  lua_pushstring(L(), "plain");
  lua_pushstring(L(), "text");
  lua_rawset(L(), -3);
  lua_getfield(L(), -1, "chat");
  lua_getfield(L(), -1, "size");
  EXPECT_EQ(lua_tointeger(L(), -1), 14);
  // Pops size, chat and the saved-tables table, leaving the stack as it was before.
  lua_pop(L(), 3);
  Run(R"(plain = select("#", GetProfile("plain")))");
  EXPECT_EQ(GlobalNumber("plain"), 0);
}

}  // namespace
