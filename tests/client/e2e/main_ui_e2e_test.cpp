// Two whole clients against the stand-in community server and the static
// stand-in, in a program folder made from the demo content the build packed:
// "demo" in a window on SDL's offscreen driver, "guest" headless. Each is
// started with "acc <name> <credential>", logs in by itself, passes the web
// login check, loads the main UI, logs in to the instant-message service and
// lists the other as an online friend; then each whispers to the other
// through the main UI's own functions and sees the other's whisper in its
// view. The demo client's main UI is read back from the device and written
// next to the build as main-ui-screenshot.png.
#include <SDL.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/game/rv_game.h"
#include "client/im/im_controller.h"
#include "engine/script/host/plugin.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/text_area/text_area.h"
#include "engine/ui/window/class_tags.h"
#include "engine/window/main_window.h"
#include "platform/fs/path_resolver.h"
#include "platform/gfx/png_file.h"
#include "platform/window/hit_test.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"
#include "tests/support/shot_path.h"
#include "tests/support/temp_folder.h"
#include "tools/community-server/home_service.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"
#include "tools/standin/standin_server.h"

namespace cs = community_server;
namespace gfx = platform::gfx;
using VL3D::Game::CRVGame;

namespace {

using e2e::Client;
using e2e::Credential;
using e2e::kDemo;
using e2e::kGuest;

// The friends list box of a client's main UI (game thread only).
VL3D::UI::CVLListBox* FriendsList(Client& client) {
  return e2e::NamedControl<VL3D::UI::CVLListBox>(client, "RVMain_Friends", VL3D::UI::kTagListBox);
}

// Waits until the main UI is loaded and the window has grown from the login
// size to the main UI's; `last` says what was missing.
bool MainUiShown(Client& client, std::string& last) {
  if (!client.LuaUntil("return RVMain ~= nil and RVMain_WhisperText ~= nil and RVMain_Presence ~= nil",
                       "true", &last))
    return false;
  bool sized = false;
  for (int i = 0; i < 500 && !sized; ++i) {
    client.OnGameThread(
        [&](gfx::IDevice*) { sized = client.Game().Graphic().BackBufferSize().width == 1018; });
  }
  if (!sized) last = "the window did not grow to the main UI's size";
  return sized;
}

class MainUiEndToEnd : public e2e::StandInsFixture {
 protected:
  void SetUp() override {
    // The installed demo component too, and every web login check recorded.
    standin::ServerOptions web;
    web.onAnswer = [this](const standin::RecordedRequest& request, int status) {
      if (request.path != "/passport/clientlogin.php") return;
      std::lock_guard lock(checksMutex_);
      checks_.push_back(request.body + " -> " + std::to_string(status));
    };
    StartStandIns({"Content.vlp", "config.vlp", "com/7.vlp", "com/7.cfg"}, web);
  }

  std::vector<std::string> Checks() {
    std::lock_guard lock(checksMutex_);
    return checks_;
  }

  std::mutex checksMutex_;
  std::vector<std::string> checks_;
};

TEST_F(MainUiEndToEnd, TwoUsersLogInSeeEachOtherOnlineAndWhisper) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  // Logged in by the command line, checked by the web server, main UI up,
  // the instant-message login done and the friend list read.
  ASSERT_TRUE(demo.LuaUntil("return RVMain and RVMain.friends[1002] ~= nil", "true", &last)) << last;
  Client guest(root_, "guest", "secret2", false);
  ASSERT_TRUE(guest.Started());
  ASSERT_TRUE(guest.LuaUntil("return RVMain and RVMain.friends[1001] == 1", "true", &last)) << last;
  // The guest came online after demo: the presence reached demo's list.
  ASSERT_TRUE(demo.LuaUntil("return RVMain.friends[1002]", "1", &last)) << last;

  demo.OnGameThread([&](gfx::IDevice*) {
    CRVGame& game = demo.Game();
    EXPECT_TRUE(game.GameLogic().MainUILoaded());
    EXPECT_EQ(game.GameLogic().CurrentUserId(), kDemo);
    EXPECT_EQ(game.GameLogic().IMController().ImState(), VL3D::Game::CRVIMController::kLoggedIn);
    // The login UI made way for the main UI: the main UI is the one plug-in.
    const VL3D::PtrArray& plugins = game.PluginManager().Plugins();
    ASSERT_EQ(plugins.count, 1);
    EXPECT_STREQ(plugins.At<VL3D::CVLPlugin>(0)->folderName, "rv_main");
  });
  const std::vector<std::string> checks = Checks();
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0], "u=1001&k=" + Credential("secret") + " -> 200");
  EXPECT_EQ(checks[1], "u=1002&k=" + Credential("secret2") + " -> 200");

  // The title bar names the user as the login result did, beside the id
  // ("demo (用户 1001)").
  EXPECT_EQ(demo.Lua("return RVMain_User:GetText()"), "demo (\xd3\xc3\xbb\xa7 1001)");
  // The friends list shows the other user, online ("在线 1 / 1").
  EXPECT_EQ(demo.Lua("return RVMain_FriendCount:GetText()"), "\xd4\xda\xcf\xdf 1 / 1");
  EXPECT_EQ(demo.Lua("return table.concat(RVMain.order, ',')"), "1002");
  EXPECT_EQ(demo.Lua("return RVMain.FriendItemText(1002, RVMain.friends[1002])"),
            "  1002  [\xd4\xda\xcf\xdf]");
  demo.OnGameThread([&](gfx::IDevice*) {
    VL3D::UI::CVLListBox* list = FriendsList(demo);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(list->GetItemData(0), kGuest);
  });
  EXPECT_EQ(demo.Lua("return RVMain_Friends:GetItemText(0)"), "  1002  [\xd4\xda\xcf\xdf]");
  // Choosing the friend in the list addresses the whisper box to them.
  EXPECT_EQ(demo.Lua("RVMain_Friends:SetSelectionItem(0); return RVMain_WhisperTo:GetText()"), "1002");

  // Whispers both ways through the main UI: a hostile text arrives as text.
  ASSERT_EQ(demo.Lua(R"(return RVMain.Whisper(1002, "hi <b>guest</b> & <a href='x'>y</a>"))"), "true");
  ASSERT_TRUE(guest.LuaUntil("return #RVMain.lines", "1", &last)) << last;
  const std::string seen = guest.Lua("return RVMain_Whispers:GetText()");
  EXPECT_NE(seen.find("<b>1001</b>"), std::string::npos) << seen;
  EXPECT_NE(seen.find("hi &lt;b&gt;guest&lt;/b&gt; &amp; &lt;a href='x'&gt;y&lt;/a&gt;"), std::string::npos)
      << seen;
  EXPECT_EQ(guest.Lua("return RVMain_WhisperTo:GetText()"), "1001");

  ASSERT_EQ(guest.Lua(R"(return RVMain.Whisper(1001, "hello demo"))"), "true");
  ASSERT_TRUE(demo.LuaUntil("return #RVMain.lines", "2", &last)) << last;
  const std::string demoView = demo.Lua("return RVMain_Whispers:GetText()");
  EXPECT_NE(demoView.find("hello demo"), std::string::npos) << demoView;
  // The composing area is emptied by a send.
  EXPECT_EQ(demo.Lua("return RVMain_WhisperText:GetText()"), "");

  // A "to" box that does not hold a whole user id from 1 to 4294967295 is
  // refused with a word on what to write ("收信人要写用户号: ..."), and nothing
  // goes out: the next good whisper is the next line the guest sees.
  const char kBadTarget[] =
      "\xca\xd5\xd0\xc5\xc8\xcb\xd2\xaa\xd0\xb4\xd3\xc3\xbb\xa7\xba\xc5: 1 \xb5\xbd 4294967295 "
      "\xd6\xae\xbc\xe4\xb5\xc4\xd5\xfb\xca\xfd\xa1\xa3";
  for (const char* box :
       {"nan", "inf", "1.5", "4294967297", "-1002", "0x3EA", "1e3", "0", "string.rep('9', 100000)"}) {
    const std::string target = std::string(box).starts_with("string") ? box : std::string("'") + box + "'";
    EXPECT_EQ(demo.Lua("return RVMain.Whisper(" + target + ", 'stray')"), "false") << box;
    EXPECT_EQ(demo.Lua("return RVMain_Status:GetText()"), kBadTarget) << box;
  }
  const std::string guestLines = guest.Lua("return #RVMain.lines");
  ASSERT_EQ(demo.Lua(R"(return RVMain.Whisper("1002", "after the refusals"))"), "true");
  ASSERT_TRUE(
      guest.LuaUntil("return RVMain.lines[#RVMain.lines]:find('after the refusals') ~= nil", "true", &last))
      << last;
  EXPECT_EQ(guest.Lua("return #RVMain.lines"), std::to_string(std::stoi(guestLines) + 1));
  // The service answers nothing to a whisper: the status line says it went
  // out ("已发出给 1002。"), not that it arrived, also for an id nobody has.
  EXPECT_EQ(demo.Lua("return RVMain.status"), "\xd2\xd1\xb7\xa2\xb3\xf6\xb8\xf8 1002\xa1\xa3");
  ASSERT_EQ(demo.Lua(R"(return RVMain.Whisper(10019999, "anyone there?"))"), "true");
  EXPECT_EQ(demo.Lua("return RVMain.status"), "\xd2\xd1\xb7\xa2\xb3\xf6\xb8\xf8 10019999\xa1\xa3");

  // The presence drop-down starts on "online"; picking "busy" reaches the
  // friend through the service, and picking "online" again brings it back.
  EXPECT_EQ(demo.Lua("return RVMain_Presence:GetItemCount() .. ',' .. RVMain_Presence:GetSelectionItem()"),
            "4,0");
  EXPECT_EQ(demo.Lua("return RVMain_Presence:GetText()"), "\xd4\xda\xcf\xdf");
  demo.Lua("RVMain_Presence:SetSelectionItem(2)");
  EXPECT_EQ(demo.Lua("return RVMain_Presence:GetText()"), "\xc3\xa6\xc2\xb5");
  ASSERT_TRUE(guest.LuaUntil("return RVMain.friends[1001]", "3", &last)) << last;
  EXPECT_EQ(guest.Lua("return RVMain_FriendCount:GetText()"), "\xd4\xda\xcf\xdf 1 / 1");
  EXPECT_EQ(guest.Lua("return RVMain_Friends:GetItemText(0)"), "  1001  [\xc3\xa6\xc2\xb5]");  // busy
  // "Invisible" shows the user to friends as offline ("离线"), not counted online.
  demo.Lua("RVMain_Presence:SetSelectionItem(3)");
  ASSERT_TRUE(guest.LuaUntil("return RVMain.friends[1001]", "4", &last)) << last;
  EXPECT_EQ(guest.Lua("return RVMain_FriendCount:GetText()"), "\xd4\xda\xcf\xdf 0 / 1");
  EXPECT_EQ(guest.Lua("return RVMain_Friends:GetItemText(0)"), "  1001  [\xc0\xeb\xcf\xdf]");
  demo.Lua("RVMain_Presence:SetSelectionItem(0)");
  ASSERT_TRUE(guest.LuaUntil("return RVMain.friends[1001]", "1", &last)) << last;

  // The balance came from the home service.
  ASSERT_TRUE(demo.LuaUntil("return RVMain.balance ~= nil", "true", &last)) << last;

  // A text being written shows in the composing area.
  demo.Lua("RVMain_WhisperText:SetText('a reply being written')");
  // Let the looks' textures arrive, then read the frame back.
  for (int i = 0; i < 30; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  gfx::Image image;
  demo.OnGameThread([&](gfx::IDevice* device) {
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->ReadBackBuffer(image), S_OK);
  });
  ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("main-ui-screenshot.png")), S_OK);
  ASSERT_EQ(image.width, 1018u);
  ASSERT_EQ(image.height, 720u);
  // The composing area (302 x 92 at the panel's bottom right) is a light
  // field: its dark pixels inside the rim are the text's.
  int dark = 0;
  for (uint32_t y = 558; y < 638; ++y) {
    for (uint32_t x = 696; x < 986; ++x) {
      const gfx::Color c = image.At(x, y);
      dark += ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
    }
  }
  EXPECT_GT(dark, 40);
}

std::string SystemClipboard() {
  char* text = SDL_GetClipboardText();
  std::string out = text != nullptr ? text : "";
  SDL_free(text);
  return out;
}

// Light pixels (all three channels above 0xC0) in [left, right) x [top, bottom).
int LightPixels(const gfx::Image& image, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  int light = 0;
  for (uint32_t y = top; y < bottom; ++y) {
    for (uint32_t x = left; x < right; ++x) {
      const gfx::Color c = image.At(x, y);
      light += ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0;
    }
  }
  return light;
}

// Dark pixels (all three channels below 0x60) in [left, right) x [top, bottom).
int DarkPixels(const gfx::Image& image, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  int dark = 0;
  for (uint32_t y = top; y < bottom; ++y) {
    for (uint32_t x = left; x < right; ++x) {
      const gfx::Color c = image.At(x, y);
      dark += ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
    }
  }
  return dark;
}

// The main UI tells the truth about whispers and presence: a whisper to a
// friend shown offline says so, and after the community server went away
// the title says the connection is gone, every friend shows offline and
// unknown, the status says how to log in again, and a whisper shows as not
// sent. The disconnected UI is written to main-ui-disconnected.png in the
// test's shot folder.
TEST_F(MainUiEndToEnd, AfterTheServerWentAwayTheMainUiSaysSoAndShowsFriendsOffline) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(
      demo.LuaUntil("return RVMain and RVMain.imReady and RVMain.friends[1002] ~= nil", "true", &last))
      << last;
  // The guest never logged in: shown offline, and a whisper to it says so.
  EXPECT_EQ(demo.Lua("return RVMain_Friends:GetItemText(0)"), "  1002  [\xc0\xeb\xcf\xdf]");
  ASSERT_EQ(demo.Lua(R"(return RVMain.Whisper(1002, "are you there?"))"), "true");
  EXPECT_NE(demo.Lua("return RVMain_Whispers:GetText()").find("\xb6\xd4\xb7\xbd\xb2\xbb\xd4\xda\xcf\xdf"),
            std::string::npos)
      << "the line says the friend is offline";
  ASSERT_TRUE(server_.server.WaitForPackets(0x100, 1, 10000));

  // The guest comes online, then the community server goes away.
  Client guest(root_, "guest", "secret2", false);
  ASSERT_TRUE(guest.Started());
  ASSERT_TRUE(demo.LuaUntil("return RVMain.friends[1002]", "1", &last)) << last;
  server_.server.Stop();
  ASSERT_TRUE(demo.LuaUntil("return tostring(RVMain.connected)", "false", &last)) << last;

  // The title says "已断开连接".
  EXPECT_EQ(demo.Lua("return RVMain_TitleBar:GetText()"), "\xd2\xd1\xb6\xcf\xbf\xaa\xc1\xac\xbd\xd3");
  // "在线 0 / 1", the friend "[离线/未知]".
  EXPECT_EQ(demo.Lua("return RVMain_FriendCount:GetText()"), "\xd4\xda\xcf\xdf 0 / 1");
  EXPECT_EQ(demo.Lua("return RVMain_Friends:GetItemText(0)"), "  1002  [\xc0\xeb\xcf\xdf/\xce\xb4\xd6\xaa]");
  // The welcome card tells how to get back: start the client again and log in.
  const std::string card = demo.Lua("return RVMain_Welcome:GetText()");
  EXPECT_NE(card.find("\xd6\xd8\xd0\xc2\xc6\xf4\xb6\xaf"), std::string::npos) << "restart";
  EXPECT_NE(card.find("\xb5\xc7\xc2\xbc"), std::string::npos) << "log in";
  // A whisper now is shown as not sent ("（未发送）"), and the text stays to send later.
  ASSERT_EQ(demo.Lua(R"(return RVMain.Whisper(1002, "still there?"))"), "false");
  EXPECT_NE(demo.Lua("return RVMain_Whispers:GetText()")
                .find("still there?\xa3\xa8\xce\xb4\xb7\xa2\xcb\xcd\xa3\xa9"),
            std::string::npos);
  EXPECT_EQ(demo.Lua("return RVMain_WhisperText:GetText()"), "still there?");

  for (int i = 0; i < 30; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  gfx::Image image;
  demo.OnGameThread([&](gfx::IDevice* device) {
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->ReadBackBuffer(image), S_OK);
  });
  ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("main-ui-disconnected.png")), S_OK);
}

// The demo user writes in the whisper area with the keyboard, selects with
// Shift and the arrows, copies and pastes through the system clipboard, and
// points at the home button, whose tool tip shows as rich text; the home
// bar's chat box is shown with a line in it. The screen is
// written to main-ui-typing-and-tip.png in the test's shot folder.
TEST_F(MainUiEndToEnd, TheWhisperAreaTakesKeysAndTheClipboardAndTheHomeButtonShowsItsTip) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(MainUiShown(demo, last)) << last;
  // SDL's offscreen driver leaves text input off; a desktop session starts it.
  SDL_StartTextInput();
  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(demo.Window()));

  // The whisper area: 302 x 92 at (690, 552), client 6 in, margins 8 and 6.
  hands.Click(840, 600);
  ASSERT_TRUE(demo.LuaUntil("return tostring(RVMain_WhisperText:IsFocus())", "true", &last)) << last;
  for (int i = 0; i < 3; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  hands.Type("hello world");
  ASSERT_TRUE(demo.LuaUntil("return RVMain_WhisperText:GetText()", "hello world", &last)) << last;
  hands.Holding(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LEFT, 5);
  hands.Holding(SDL_SCANCODE_LCTRL, SDL_SCANCODE_C);
  const auto until = std::chrono::steady_clock::now() + e2e::kPatience;
  while (SystemClipboard() != "world" && std::chrono::steady_clock::now() < until) {
    demo.OnGameThread([](gfx::IDevice*) {});
  }
  ASSERT_EQ(SystemClipboard(), "world");
  ASSERT_EQ(SDL_SetClipboardText("\xe5\xae\xb6!"), 0);  // "家!" from another program
  hands.Press(SDL_SCANCODE_END);
  hands.Holding(SDL_SCANCODE_LCTRL, SDL_SCANCODE_V);
  hands.Press(SDL_SCANCODE_RETURN);
  hands.Type("ok");
  ASSERT_TRUE(demo.LuaUntil("return RVMain_WhisperText:GetText()", "hello world\xbc\xd2!\nok", &last))
      << last;

  // The whisper view, grown past its height, shows its bar at the end; a
  // wheel notch up over it, once clicked, moves the bar's step (20 pixels).
  demo.Lua("for i = 1, 30 do RVMain_Whispers:AddText('<p>line ' .. i .. '</p>') end");
  const int pages = std::stoi(demo.Lua("return RVMain_Whispers:GetPageCount()"));  // one a pixel it scrolls
  ASSERT_GT(pages, 100);
  const std::string end = std::to_string(pages - 1);
  ASSERT_EQ(demo.Lua("return RVMain_Whispers:GetCurPage()"), end);
  hands.Click(840, 300);  // the wheel goes to the window that has the frame's focus
  hands.Wheel(840, 300, 1);
  ASSERT_TRUE(
      demo.LuaUntil("return RVMain_Whispers:GetCurPage()", std::to_string(std::stoi(end) - 20), &last))
      << last;

  // The home bar's chat box, shown as in a home, with a line being written.
  demo.Lua(
      "for _, c in ipairs({RVHome_BarFrame, RVHome_Bar, RVHome_ChatText, RVHome_Say}) do "
      "c:SetVisible(true) end RVHome_ChatText:SetText('hi there')");

  // Pointing at the home button shows its tool tip, a rich view read from
  // the style sheet, faded in above the button.
  hands.Move(137, 676);
  bool shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    demo.OnGameThread([&](gfx::IDevice*) {
      VL3D::UI::CVLWnd* tip = demo.Game().PluginManager().ActiveToolTip();
      shown = tip != nullptr && tip->IsVisible() && tip->Fade() == VL3D::UI::kFadeSteady &&
              tip->ClassTag() == VL3D::UI::kTagRichView && std::string(tip->Name()) == "RVMain_Tip";
    });
  }
  ASSERT_TRUE(shown);
  for (int i = 0; i < 10; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  gfx::Image image;
  VL3D::UI::Rect tipRect, chatInner;
  int32_t rowTop = 0, rowLeft = 0;
  demo.OnGameThread([&](gfx::IDevice* device) {
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->ReadBackBuffer(image), S_OK);
    tipRect = demo.Game().PluginManager().ActiveToolTip()->WindowRect();
    lua_State* L = demo.Game().PluginManager().ScriptState();
    lua_getglobal(L, "RVMain_WhisperText");
    lua_rawgeti(L, -1, 0);
    auto* area = static_cast<VL3D::UI::CVLTextArea*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    lua_getglobal(L, "RVHome_ChatText");
    lua_rawgeti(L, -1, 0);
    chatInner = static_cast<VL3D::UI::CVLWnd*>(lua_touserdata(L, -1))->InnerRect();
    lua_pop(L, 2);
    VL3D::UI::Rect row;
    uint32_t format = 0;
    ASSERT_TRUE(area->RowRect(area->Model().FirstVisibleRow(), row, format));
    rowTop = row.top;
    rowLeft = row.left;
  });
  ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("main-ui-typing-and-tip.png")), S_OK);

  // The whisper text starts inside the margins: 2 + 8 right of the client's
  // left, 6 below its top; nothing is drawn in the margins.
  EXPECT_EQ(rowLeft, 696 + 2 + 8);
  EXPECT_EQ(rowTop, 558 + 6);
  // The field is light and its letters dark.
  EXPECT_EQ(DarkPixels(image, 696, 558, 986, 564), 0) << "the vertical margin is kept clear";
  EXPECT_EQ(DarkPixels(image, 696, 558, 706, 638), 0) << "the horizontal margin is kept clear";
  EXPECT_GT(DarkPixels(image, 706, 564, 986, 600), 40) << "two rows of text";
  // The home chat box (client 6 in, margin 8): its text starts after the
  // margin, in the middle of the box's height.
  const uint32_t chatLeft = static_cast<uint32_t>(chatInner.left),
                 chatTop = static_cast<uint32_t>(chatInner.top);
  const uint32_t chatRight = static_cast<uint32_t>(chatInner.right);
  const uint32_t chatBottom = static_cast<uint32_t>(chatInner.bottom);
  EXPECT_EQ(LightPixels(image, chatLeft, chatTop, chatLeft + 8, chatBottom), 0) << "the margin is kept clear";
  EXPECT_EQ(LightPixels(image, chatLeft, chatTop, chatRight, chatTop + 2), 0) << "the text is not at the top";
  EXPECT_GT(LightPixels(image, chatLeft + 8, chatTop, chatRight, chatBottom), 20) << "the chat line shows";
  // The tip: above the button, grown to its two rows of text, the second in
  // the markup's gold.
  EXPECT_EQ(tipRect.left, 26);
  EXPECT_EQ(tipRect.bottom, 720 - 70);
  EXPECT_GT(tipRect.bottom - tipRect.top, 40);
  int gold = 0;
  for (int32_t y = tipRect.top; y < tipRect.bottom; ++y) {
    for (int32_t x = tipRect.left; x < tipRect.right; ++x) {
      const gfx::Color c = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      gold += ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0x90 && ((c >> 16) & 0xFF) > (c & 0xFF) + 0x40;
    }
  }
  EXPECT_GT(gold, 40) << "the tip's gold words";
  EXPECT_GT(LightPixels(image, tipRect.left, tipRect.top, tipRect.right, tipRect.bottom), 20);

  // Leaving the button retires the tip.
  hands.Move(500, 300);
  bool hidden = false;
  for (int i = 0; i < 200 && !hidden; ++i) {
    demo.OnGameThread([&](gfx::IDevice*) {
      VL3D::UI::CVLWnd* tip = demo.Game().PluginManager().ActiveToolTip();
      hidden = tip != nullptr && !tip->IsVisible();
    });
  }
  EXPECT_TRUE(hidden);
}

// A click on the title bar beside the presence box, as a user makes one,
// raises the title bar's frame; the presence box, in a frame of its own over
// the bar, stays on top of it: it is still seen and still opens its list.
TEST_F(MainUiEndToEnd, AClickOnTheTitleBarLeavesThePresenceBoxInFront) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(MainUiShown(demo, last)) << last;
  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(demo.Window()));
  // The box: 110 x 26 at (460, 9); its list of four 24-pixel rows below it.
  hands.Click(800, 22);
  for (int i = 0; i < 3; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  hands.Click(515, 22);
  for (int i = 0; i < 3; ++i) demo.OnGameThread([](gfx::IDevice*) {});
  hands.Click(515, 35 + 24 + 12);  // the second row, "away"
  ASSERT_TRUE(demo.LuaUntil("return RVMain_Presence:GetSelectionItem()", "1", &last)) << last;
}

// Where a point of the client's window drags it (the caption) or goes to
// the UI, as the window's own hit test answers at its present size.
std::string HitAt(Client& client, int32_t x, int32_t y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(client.Window(), &width, &height);
  const auto area =
      platform::window::HitTest(client.MainWindow()->HitTestLayout().Values(), x, y, width, height);
  return area == platform::window::kHitCaption  ? "caption"
         : area == platform::window::kHitClient ? "client"
                                                : "border " + std::to_string(area);
}

// What the hit test answers over a control's corners and middle: one word
// when they all agree.
std::string HitOver(Client& client, const std::string& name) {
  const std::string box = client.Lua("local w = " + name + "; return string.format('%d %d %d %d', " +
                                     "w:GetAbsLeft(), w:GetAbsTop(), w:GetAbsRight(), w:GetAbsBottom())");
  int left = 0, top = 0, right = 0, bottom = 0;
  if (std::sscanf(box.c_str(), "%d %d %d %d", &left, &top, &right, &bottom) != 4) return name + ": " + box;
  const std::string first = HitAt(client, left, top);
  for (const SDL_Point at :
       {SDL_Point{right - 1, top}, SDL_Point{left, bottom - 1}, SDL_Point{right - 1, bottom - 1},
        SDL_Point{(left + right) / 2, (top + bottom) / 2}}) {
    if (HitAt(client, at.x, at.y) != first) return "mixed";
  }
  return first;
}

// Neither window has a frame of the desktop's: each drags by its own top.
// A press where a window drags never reaches the UI, so no control that
// takes clicks lies there: the login window drags by its logo and welcome
// line, the main window by its title and the user id, left of the presence
// box, at the size it takes after the login.
TEST_F(MainUiEndToEnd, EachWindowDragsByItsTopAndItsControlsTakeClicks) {
  const struct {
    const char* control;
    const char* answer;
  } login[] = {{"LoginLogo", "caption"},    {"LoginWelcome", "caption"}, {"LoginUser", "client"},
               {"LoginPassword", "client"}, {"LoginButton", "client"},   {"LoginStatus", "client"}},
    main[] = {{"RVMain_User", "caption"},
              {"RVMain_Presence", "client"},
              {"RVMain_Friends", "client"},
              {"RVMain_Whispers", "client"}};
  std::string last;
  {
    // A refused password leaves the login window up.
    Client refused(root_, "demo", "not the password", true);
    ASSERT_TRUE(refused.Started());
    ASSERT_TRUE(
        refused.LuaUntil("return LoginButton:GetEnable() and LoginStatus:GetText() ~= ''", "true", &last))
        << last;
    for (const auto& row : login) EXPECT_EQ(HitOver(refused, row.control), row.answer) << row.control;
    EXPECT_EQ(HitAt(refused, 4, 4), "caption");
  }
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  ASSERT_TRUE(MainUiShown(demo, last)) << last;
  for (const auto& row : main) EXPECT_EQ(HitOver(demo, row.control), row.answer) << row.control;
  EXPECT_EQ(HitAt(demo, 20, 22), "caption");  // the title
}

// The installed demo component as the main UI's scripts see it: its state
// word, loading it through the game object, and the word once it runs.
TEST_F(MainUiEndToEnd, ScriptsSeeAndLoadTheInstalledComponent) {
  Client demo(root_, "demo", "secret", false);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return RVMain ~= nil and GetUserID() == 1001", "true", &last)) << last;
  EXPECT_EQ(demo.Lua("return CheckLocalAppState(7) .. ',' .. CheckLocalAppState(8) .. ',' .. "
                     "CheckLocalAppState(0) .. ',' .. tostring(IsAppLoaded(7))"),
            "installed,not_install,error,false");
  EXPECT_EQ(demo.Lua("return LoadLocalApp(7)"), "true");
  EXPECT_EQ(demo.Lua("return CheckLocalAppState(7) .. ',' .. tostring(IsAppLoaded(7))"), "loaded,true");
  EXPECT_EQ(demo.Lua("return HelloComponent.greeting"), "Hello from component 7");
  // The loading table went back to the registry once the component had run.
  EXPECT_EQ(demo.Lua("return type(Y3UkQw6xh3o6d9465m0n28jsyw2u9dcz883)"), "nil");
}

}  // namespace
