// The main UI's home bar with two whole clients against the stand-ins: "demo"
// in a window on SDL's offscreen driver enters its home, the bar opens, edit
// mode is turned on and the arrangement saved through the bar's buttons;
// "guest" (headless) visits, both chat through the bar and each sees the
// other's line in the whisper view and a label over the speaker's avatar.
// The demo client's frame is written next to the build as
// home-ui-screenshot.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/home/home_controller.h"
#include "platform/fs/path_resolver.h"
#include "platform/gfx/png_file.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/support/temp_folder.h"
#include "tools/community-server/home_service.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"
#include "tools/standin/standin_server.h"

namespace cs = community_server;
using e2e::Client;
using e2e::Credential;

namespace {

constexpr uint32_t kDemo = 1001, kGuest = 1002;

class HomeUiEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path program = std::filesystem::path(ORV_BINARY_DIR) / "program";
    root_ = folder_ / "program";
    std::filesystem::create_directories(root_);
    for (const char* file : {"Content.vlp", "config.vlp"}) {
      std::filesystem::copy_file(program / file, std::filesystem::path(root_) / file);
    }
    cs::LoginConfig login;
    login.users = {{"demo", "secret", kDemo}, {"guest", "secret2", kGuest}};
    cs::InstallLoginService(server_, login);
    cs::ImConfig im;
    im.friends[kDemo] = {kGuest};
    im.friends[kGuest] = {kDemo};
    cs::InstallImService(server_, im);
    cs::InstallHomeService(server_);
    ASSERT_TRUE(server_.Start());

    standin::ServerOptions web;
    web.root = (std::filesystem::path(ORV_BINARY_DIR) / "server").string();
    web.webUsers = {{kDemo, Credential("secret")}, {kGuest, Credential("secret2")}};
    web_ = std::make_unique<standin::Server>(web);
    ASSERT_TRUE(web_->Start());
    folder_.Write("program/deploy.ini",
                  "community_host = 127.0.0.1\ncommunity_port = " + std::to_string(server_.Port()) +
                      "\nweb_host = " + web_->HostPort() + "\nstatic_host = " + web_->HostPort() + "\n");
    platform::fs::SetProgramFolder(root_);
  }

  orv::test::TempFolder folder_;
  std::string root_;
  cs::CommunityServer server_;
  std::unique_ptr<standin::Server> web_;
};

bool LabelShown(Client& client, uint32_t userId, bool local) {
  bool shown = false;
  client.OnGameThread([&](platform::gfx::IDevice*) {
    VL3D::Game::CRVHSController& home = client.Game().HomeController();
    VL3D::Game::IHomeAvatar* avatar = local ? home.LocalAvatar() : home.FindAvatar(userId);
    shown = avatar != nullptr && avatar->HasVisibleLabel();
  });
  return shown;
}

// Waits until the home is built and shown.
bool SceneReady(Client& client) {
  const auto until = std::chrono::steady_clock::now() + e2e::kPatience;
  while (std::chrono::steady_clock::now() < until) {
    bool ready = false;
    client.OnGameThread([&](platform::gfx::IDevice*) {
      ready = client.Game().Scene().RenderHome() && client.Game().Scene().SceneReady();
    });
    if (ready) return true;
  }
  return false;
}

TEST_F(HomeUiEndToEnd, HomeBarEditsSavesAndChats) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return RVMain ~= nil and RVHome ~= nil and RVHome_Bar ~= nil", "true", &last))
      << last;
  // Outside a home the bar is closed and edit mode cannot be saved.
  EXPECT_EQ(demo.Lua("return RVHome_Say:GetVisible()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome.SaveClicked()"), "false");

  demo.Lua("RVMain.VisitHome()");
  ASSERT_TRUE(demo.LuaUntil("return RVHome.inHome", "true", &last)) << last;
  EXPECT_EQ(demo.Lua("return RVHome_Say:GetVisible()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Save:GetEnable()"), "false");
  ASSERT_TRUE(SceneReady(demo));

  // The edit toggle: on, the save button enabled, the label says "done".
  ASSERT_EQ(demo.Lua("return RVHome.EditClicked()"), "true");
  EXPECT_EQ(demo.Lua("return IsEditHomeMode()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Save:GetEnable()"), "true");
  EXPECT_EQ(demo.Lua("return RVHome_Edit:GetText()"), "\xcd\xea\xb3\xc9");
  // Saving goes to the home server, whose answer ends edit mode.
  ASSERT_EQ(demo.Lua("return RVHome.SaveClicked()"), "true");
  ASSERT_TRUE(demo.LuaUntil("return RVHome.saved", "0", &last)) << last;
  EXPECT_EQ(demo.Lua("return IsEditHomeMode()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome_Save:GetEnable()"), "false");
  EXPECT_EQ(demo.Lua("return RVHome_Edit:GetText()"), "\xb2\xbc\xd6\xc3");
  // Toggled on and off again without saving.
  EXPECT_EQ(demo.Lua("RVHome.EditClicked(); return RVHome.EditClicked()"), "false");

  Client guest(root_, "guest", "secret2", false);
  ASSERT_TRUE(guest.Started());
  ASSERT_TRUE(guest.LuaUntil("return RVHome ~= nil and RVMain.friends[1001] ~= nil", "true", &last)) << last;
  guest.Lua("EnterHome(1001)");
  ASSERT_TRUE(guest.LuaUntil("return RVHome.inHome", "true", &last)) << last;
  ASSERT_TRUE(demo.LuaUntil("return IsUserInHome(1002)", "true", &last)) << last;
  // A visitor cannot edit someone else's home.
  EXPECT_EQ(guest.Lua("return RVHome.EditClicked()"), "false");

  // Chat both ways; markup from the other user arrives as text.
  ASSERT_EQ(guest.Lua(R"(RVHome_ChatText:SetText("hi <b>demo</b>"); return RVHome.SayClicked())"), "ok");
  EXPECT_EQ(guest.Lua("return RVHome_ChatText:GetText()"), "");
  ASSERT_TRUE(demo.LuaUntil("return #RVMain.lines", "1", &last)) << last;
  const std::string seen = demo.Lua("return RVMain_Whispers:GetText()");
  EXPECT_NE(seen.find("<b>1002</b>"), std::string::npos) << seen;
  EXPECT_NE(seen.find("hi &lt;b&gt;demo&lt;/b&gt;"), std::string::npos) << seen;
  EXPECT_TRUE(LabelShown(demo, kGuest, false));

  ASSERT_EQ(demo.Lua(R"(return RVHome.Say("welcome home"))"), "ok");
  // The same line again at once is refused and the refusal shown.
  EXPECT_EQ(demo.Lua(R"(return RVHome.Say("welcome home"))"), "too_fast");
  EXPECT_NE(demo.Lua("return RVMain.status"), "");
  ASSERT_TRUE(guest.LuaUntil("return #RVMain.lines", "2", &last)) << last;
  EXPECT_NE(guest.Lua("return RVMain.lines[2]").find("welcome home"), std::string::npos);
  EXPECT_TRUE(LabelShown(demo, kDemo, true));

  for (int i = 0; i < 30; ++i) demo.OnGameThread([](platform::gfx::IDevice*) {});
  platform::gfx::Image image;
  demo.OnGameThread([&](platform::gfx::IDevice* device) {
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->ReadBackBuffer(image), S_OK);
  });
  ASSERT_EQ(platform::gfx::WritePngFile(image, std::string(ORV_BINARY_DIR) + "/home-ui-screenshot.png"),
            S_OK);
}

}  // namespace
