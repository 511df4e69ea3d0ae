/*
 * Tests how a TestGame with recording subsystems handles requests outside the frame loop: opening
 * user-data URLs in the web render, routing thread messages, window size changes, device loss and
 * reset, and the values Startup keeps. Each test uses the fixture's single game, whose subsystem
 * calls go to rec_.log, and checks results by looking for or counting log entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/http/user_agent.h"
#include "platform/clock/clock.h"
#include "recording_subsystems.h"
#include "test_game.h"

namespace VL3D::Game::Testing {
namespace {

class GameMessagesTest : public testing::Test {
 protected:
  GameMessagesTest() : game_(clock_, rec_.log) { game_.Subsystems() = rec_.All(); }
  platform::FakeClock clock_;
  RecordingSubsystems rec_;
  TestGame game_;
};

TEST_F(GameMessagesTest, OpenUserDataUrlNeedsThePrefixAndPageData) {
  // The lookup gives page and movie data for two keys, an empty string for "empty", an error for
  // "fail", and data of another kind for any other key.
  game_.userData = [](const char* key, std::string* data) -> HRESULT {
    const std::string k = key;
    if (k == "fail") return E_FAIL;
    *data = k == "page" ? "k:http://example/" : k == "movie" ? "m:clip" : k == "empty" ? "" : "x:other";
    return S_OK;
  };
  const struct {
    const char* url;
    int result;
    const char* shown;  // null: nothing handed to the web render
  } cases[] = {
      {"vr|page", 1, "web.show k:http://example/"},
      {"vr|movie", 1, "web.show m:clip flag"},
      {"vr|other", 0, nullptr},
      {"vr|empty", 0, nullptr},
      {"vr|fail", 0, nullptr},
      {"wr|page", 0, nullptr},  // another prefix: not user data
      {"vr", 0, nullptr},
      {"", 0, nullptr},
      {nullptr, 0, nullptr},
  };
  // The web.request count must rise by exactly the result, so a 0 result also proves that nothing
  // was requested.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url ? c.url : "(null)");
    const int before = rec_.log.Count("web.request");
    EXPECT_EQ(game_.OpenUserDataUrl(c.url, 0), c.result);
    if (c.shown != nullptr) {
      EXPECT_TRUE(rec_.log.Has(c.shown));
    }
    EXPECT_EQ(rec_.log.Count("web.request"), before + c.result);
  }
  EXPECT_EQ(rec_.log.Count("game.userData vr page"), 1);  // "wr|page" was never looked up
  EXPECT_TRUE(rec_.log.Has("game.userData vr movie"));

  // The page opened is the data after its kind letter: a "vr|" texture
  // closes that page when it goes.
  std::string pageUrl;
  EXPECT_EQ(game_.OpenUserDataUrl("vr|page", 0, &pageUrl), 1);
  EXPECT_EQ(pageUrl, ":http://example/");

  // Once the web render refuses requests, even a page that opened before returns 0.
  rec_.webRender.accept = false;
  EXPECT_EQ(game_.OpenUserDataUrl("vr|page", 0), 0);
}

TEST_F(GameMessagesTest, ThreadMessagesGoToTheirHandlers) {
  // The frame-ready message passes its parameter, 7, through to the web copy.
  game_.HandleThreadMessage({WMU_BROWSER_FRAME_READY, 7, 0});
  EXPECT_TRUE(rec_.log.Has("web.copy 7"));
  game_.HandleThreadMessage({WMU_OPEN_FILE, 1, 0});
  EXPECT_TRUE(rec_.log.Has("ui.message " + std::to_string(WMU_OPEN_FILE)));
  game_.HandleThreadMessage({WM_ACTIVATE, 0, 0});
  EXPECT_FALSE(game_.IsActive());
  game_.HandleThreadMessage({WM_ACTIVATE, 1, 0});
  EXPECT_TRUE(game_.IsActive());
  // An open-file message reaches the UI, while activation changes only the game's active state and
  // is not forwarded.
  EXPECT_FALSE(rec_.log.Has("ui.message " + std::to_string(WM_ACTIVATE)));
}

TEST_F(GameMessagesTest, WindowSizeChangesResetTheDeviceAndResizeTheUi) {
  // SetWindowSize centres the window, resizes the device and resizes the UI root once.
  game_.SetWindowSize(1024, 768);
  EXPECT_TRUE(rec_.log.Has("window.centre 1024x768"));
  EXPECT_TRUE(rec_.log.Has("device.resize 1024x768"));
  EXPECT_EQ(rec_.log.Count("ui.resizeRoot"), 1);
  game_.RecordWindowSize(1024, 768);  // unchanged: nothing to do
  EXPECT_EQ(rec_.log.Count("device.resize 1024x768"), 1);
  // A 0x0 size still resizes the device but neither centres the window nor resizes the UI root
  // again.
  game_.RecordWindowSize(0, 0);
  EXPECT_TRUE(rec_.log.Has("device.resize 0x0"));
  EXPECT_EQ(rec_.log.Count("ui.resizeRoot"), 1);
  EXPECT_FALSE(rec_.log.Has("window.centre 0x0"));
}

TEST_F(GameMessagesTest, DeviceLossAndResetReachTheManagersThenTheSharedResources) {
  game_.OnLostDevice();
  game_.OnResetDevice();
  // Each event reaches the resource manager, then the UI, then the device's shared resources, and
  // nothing else is logged.
  const std::vector<std::string> expected = {"resources.lost",  "ui.lost",  "device.releaseShared",
                                             "resources.reset", "ui.reset", "device.releaseShared"};
  EXPECT_EQ(rec_.log.Calls(), expected);
}

TEST_F(GameMessagesTest, StartupKeepsBoundedNamesAndTheArguments) {
  const std::u16string longTitle(100, u'x');
  const char* argv[] = {"/opt/orvine/Orvine", "userid", "", "42"};
  ASSERT_EQ(game_.Startup(u"RVClient", longTitle.c_str(), 4, argv, "/opt/orvine/"), S_OK);
  // A 100-character title is kept as its first 63 characters.
  EXPECT_EQ(std::u16string(game_.Title()), std::u16string(63, u'x'));
  EXPECT_EQ(std::u16string(game_.ClassName()), u"RVClient");
  // The given root already ends in '/', so no backslash is added.
  EXPECT_STREQ(game_.RootFolder(), "/opt/orvine/");
  ASSERT_EQ(game_.Arguments().count, 3);
  EXPECT_STREQ(game_.Arguments().At<char>(0), "/opt/orvine/Orvine");
  // The empty second argument is dropped, so "42" moves to index 2.
  EXPECT_STREQ(game_.Arguments().At<char>(2), "42");
  EXPECT_EQ(game_.WindowStyle(), 0x00CF0008u);
  EXPECT_EQ(CVLBaseGame::Instance(), &game_);
  EXPECT_EQ(HTTP::HttpGetUserAgent(), HTTP::kEngineUserAgent);  // until the game sets its own
  // The fixed step is a sixtieth of a second.
  EXPECT_NEAR(game_.FixedStep(), 1.0f / 60.0f, 1e-9);
}

}  // namespace
}  // namespace VL3D::Game::Testing
