// The main UI as a person uses it with the mouse and keys, through the
// client's own window: the wheel over the friends list (51 friends) and the
// whisper view scrolls them without a click, and the keys go back to the
// field being written in; a refresh of the list keeps what was typed in the
// "to" box; the whisper field's caret shows on it; a long status message
// wraps instead of being cut; a whisper longer than one message carries is
// refused and said so; and after the server went away, also from inside a
// home, nothing claims a live connection.
#include <SDL.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/game/rv_game.h"
#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/im/im_messages.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/class_tags.h"
#include "platform/gfx/png_file.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"
#include "tools/community-server/server.h"

namespace cs = community_server;
namespace gfx = platform::gfx;
namespace Im = VL3D::Game::Im;

namespace {

using e2e::Client;
using e2e::kDemo;
using e2e::kGuest;

constexpr int kCrowdFriends = 50;
constexpr int kRows = 18;  // of 28 pixels in the list's 522-pixel client height

// Where things are in the main UI's 1018 x 720 window (from the layout).
constexpr SDL_Point kListMiddle{137, 400};
constexpr SDL_Point kWhisperView{840, 300};
constexpr SDL_Point kWhisperArea{840, 600};
constexpr SDL_Point kToBox{880, 528};
constexpr SDL_Point kSendButton{942, 676};
constexpr SDL_Point kHomeButton{137, 676};
constexpr SDL_Point kNowhere{500, 300};

// "离线", "收信人要写用户号: 1 到 4294967295 之间的整数。"
const char kOffline[] = "\xc0\xeb\xcf\xdf";
const char kBadTarget[] =
    "\xca\xd5\xd0\xc5\xc8\xcb\xd2\xaa\xd0\xb4\xd3\xc3\xbb\xa7\xba\xc5: 1 \xb5\xbd 4294967295 "
    "\xd6\xae\xbc\xe4\xb5\xc4\xd5\xfb\xca\xfd\xa1\xa3";

VL3D::UI::CVLListBox* Friends(Client& client) {
  return e2e::NamedControl<VL3D::UI::CVLListBox>(client, "RVMain_Friends", VL3D::UI::kTagListBox);
}

int Channel(gfx::Color c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}
int Distance(gfx::Color a, gfx::Color b) {
  return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
         std::abs(Channel(a, 0) - Channel(b, 0));
}

class MainUiHands : public e2e::StandInsFixture {
 protected:
  void SetUp() override {
    // Fifty more friends than the demo has: more than the list has rows.
    for (uint32_t uid = 2001; uid < 2001 + kCrowdFriends; ++uid) server_.imConfig.friends[kDemo].insert(uid);
    StandInsFixture::SetUp();
  }

  // The demo user's main UI, the IM login done and the friends listed.
  void StartDemo() {
    demo_ = std::make_unique<Client>(root_, "demo", "secret", true);
    ASSERT_TRUE(demo_->Started());
    std::string last;
    ASSERT_TRUE(demo_->LuaUntil("return RVMain ~= nil and RVMain.imReady and RVMain_Friends:GetItemCount()",
                                std::to_string(kCrowdFriends + 1), &last))
        << last;
    bool sized = false;
    for (int i = 0; i < 500 && !sized; ++i) {
      demo_->OnGameThread(
          [&](gfx::IDevice*) { sized = demo_->Game().Graphic().BackBufferSize().width == 1018; });
    }
    ASSERT_TRUE(sized) << "the window did not grow to the main UI's size";
    // SDL's offscreen driver leaves text input off; a desktop session starts it.
    SDL_StartTextInput();
    hands_ =
        std::make_unique<orv::test::SdlUser>(orv::test::SdlUser::Queue(), SDL_GetWindowID(demo_->Window()));
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) demo_->OnGameThread([](gfx::IDevice*) {});
  }
  void ClickAt(SDL_Point p) {
    hands_->Click(p.x, p.y);
    Frames(3);
  }
  int32_t FirstFriendShown() {
    int32_t first = -1;
    demo_->OnGameThread([&](gfx::IDevice*) {
      if (VL3D::UI::CVLListBox* list = Friends(*demo_)) first = list->FirstVisible();
    });
    return first;
  }

  std::unique_ptr<Client> demo_;
  std::unique_ptr<orv::test::SdlUser> hands_;
};

// Pointing at the list and turning the wheel scrolls it to its end without
// a click, its bar shows beside the rows, and the keys stay with the
// whisper being written; the whisper view scrolls the same way.
TEST_F(MainUiHands, TheWheelScrollsTheFriendsListAndTheWhisperViewWithoutAClick) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ClickAt(kWhisperArea);
  hands_->Type("ab");
  std::string last;
  ASSERT_TRUE(demo_->LuaUntil("return RVMain_WhisperText:GetText()", "ab", &last)) << last;

  EXPECT_EQ(FirstFriendShown(), 0);
  for (int i = 0; i < kCrowdFriends; ++i) hands_->Wheel(kListMiddle.x, kListMiddle.y, -1);
  ASSERT_TRUE(e2e::input::FramesUntil(*demo_,
                                      [&] {
                                        VL3D::UI::CVLListBox* list = Friends(*demo_);
                                        return list != nullptr &&
                                               list->FirstVisible() == kCrowdFriends + 1 - kRows;
                                      }))
      << "first shown: " << FirstFriendShown();
  bool barShown = false;
  VL3D::UI::Rect bar{};
  demo_->OnGameThread([&](gfx::IDevice*) {
    VL3D::UI::CVLListBox* list = Friends(*demo_);
    barShown = list->BarShown();
    bar = list->ScrollBar()->WindowRect();
  });
  ASSERT_TRUE(barShown);
  Frames(10);
  const gfx::Image image = e2e::input::ReadFrame(*demo_, "main-ui-friends-scrolled.png");
  // The bar is drawn: its column differs from the list's background just
  // left of it, over most of its height.
  int drawn = 0;
  const uint32_t barX = static_cast<uint32_t>((bar.left + bar.right) / 2);
  for (int32_t y = bar.top; y < bar.bottom; ++y) {
    drawn += Distance(image.At(barX, static_cast<uint32_t>(y)),
                      image.At(static_cast<uint32_t>(bar.left - 12), static_cast<uint32_t>(y))) > 40;
  }
  EXPECT_GT(drawn, (bar.bottom - bar.top) / 2);
  // The last friend is the last row shown.
  EXPECT_EQ(demo_->Lua("return RVMain_Friends:GetItemData(RVMain_Friends:GetItemCount() - 1)"), "2050");

  // Away from the list, the keys went back to the whisper being written.
  hands_->Move(kNowhere.x, kNowhere.y);
  Frames(3);
  hands_->Type("cd");
  ASSERT_TRUE(demo_->LuaUntil("return RVMain_WhisperText:GetText()", "abcd", &last)) << last;

  // The whisper view, grown past its height, scrolls the same way.
  demo_->Lua("for i = 1, 30 do RVMain_Whispers:AddText('<p>line ' .. i .. '</p>') end");
  const std::string end = demo_->Lua("return RVMain_Whispers:GetCurPage()");
  ASSERT_GT(std::stoi(end), 100) << end;
  hands_->Wheel(kWhisperView.x, kWhisperView.y, 1);
  ASSERT_TRUE(
      demo_->LuaUntil("return RVMain_Whispers:GetCurPage()", std::to_string(std::stoi(end) - 20), &last))
      << last;
  hands_->Move(kNowhere.x, kNowhere.y);
  Frames(3);
  hands_->Type("e");
  ASSERT_TRUE(demo_->LuaUntil("return RVMain_WhisperText:GetText()", "abcde", &last)) << last;
}

// The pointer resting on the friends list or on the whisper view, as while
// one reads, takes nothing from the field being written in: what is typed,
// also after a turn of the wheel there, lands in the field, and the field
// keeps the focus.
TEST_F(MainUiHands, KeysTypedWithThePointerOverTheListsLandInTheField) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  std::string last;
  struct Step {
    const char* field;
    SDL_Point click;
    SDL_Point rest;
    const char* typed;
    const char* expected;
  };
  const Step steps[] = {
      {"RVMain_WhisperText", kWhisperArea, kListMiddle, "abc", "abc"},
      {"RVMain_WhisperText", kWhisperArea, kWhisperView, "def", "abcdef"},
      {"RVMain_WhisperTo", kToBox, kListMiddle, "10", "10"},
      {"RVMain_WhisperTo", kToBox, kWhisperView, "02", "1002"},
  };
  demo_->Lua("RVMain_WhisperTo:SetText('')");
  demo_->Lua("for i = 1, 30 do RVMain_Whispers:AddText('<p>line ' .. i .. '</p>') end");
  for (const Step& step : steps) {
    ClickAt(step.click);
    hands_->Press(SDL_SCANCODE_END);
    hands_->Wheel(step.rest.x, step.rest.y, 1);
    Frames(3);
    hands_->Type(step.typed);
    const std::string text = std::string("return ") + step.field + ":GetText()";
    EXPECT_TRUE(demo_->LuaUntil(text, step.expected, &last))
        << step.field << " over " << step.rest.x << ": " << last;
    EXPECT_EQ(demo_->Lua(std::string("return tostring(") + step.field +
                         ":IsFocus() and RVMain_ChatFrame:IsFocus())"),
              "true");
  }
}

// In the home the scene has the keys. The pointer passing over the friends
// list and the whisper view, and resting on either, leaves them there: W
// runs the avatar each time, and the server hears of each run.
TEST_F(MainUiHands, ThePointerOverTheListsLeavesTheWalkingKeysWithTheHome) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_TRUE(e2e::input::EnterOwnHome(*demo_));
  const auto middle = [&](const char* name) {
    const std::string n = name;
    const std::string x =
        demo_->Lua("return math.floor((" + n + ":GetAbsLeft() + " + n + ":GetAbsRight()) / 2)");
    const std::string y =
        demo_->Lua("return math.floor((" + n + ":GetAbsTop() + " + n + ":GetAbsBottom()) / 2)");
    return SDL_Point{std::stoi(x), std::stoi(y)};
  };
  const SDL_Point list = middle("RVMain_Friends"), view = middle("RVMain_Whispers");
  bool sceneThere = false;
  demo_->OnGameThread([&](gfx::IDevice*) {
    sceneThere = !demo_->Game().PluginManager().MouseOverUiAt(kNowhere.x, kNowhere.y);
  });
  ASSERT_TRUE(sceneThere) << "no window over the home at the scene's point";

  const auto moving = [&] {
    return demo_->Game().HomeController().LocalAvatar()->Motion().movementState != 0;
  };
  // What the server receives: a move that starts, one per run.
  const auto runsHeard = [&] {
    size_t starts = 0;
    for (const auto& packet : server_.server.Received(VL3D::Game::Home::kMove))
      starts += packet.size() >= 16 && (packet[15] & 0x80) != 0;
    return starts;
  };
  struct Pass {
    const char* what;
    std::vector<SDL_Point> path;  // the pointer's way; W is held at its end
  };
  const Pass passes[] = {
      {"resting on the friends list", {list}},
      {"resting on the whisper view", {list, view}},
      {"back over the home after passing both", {list, view, list, view, kNowhere}},
  };
  size_t runs = 0;
  for (const Pass& pass : passes) {
    for (SDL_Point p : pass.path) {
      hands_->Move(p.x, p.y);
      Frames(2);
    }
    hands_->Key(SDL_SCANCODE_W, true);
    EXPECT_TRUE(e2e::input::FramesUntil(*demo_, moving, 300)) << pass.what;
    hands_->Key(SDL_SCANCODE_W, false);
    EXPECT_TRUE(e2e::input::FramesUntil(
        *demo_, [&] { return !moving(); }, 300))
        << pass.what;
    ++runs;
    EXPECT_TRUE(e2e::input::FramesUntil(*demo_, [&] { return runsHeard() >= runs; })) << pass.what;
  }
  EXPECT_EQ(runsHeard(), runs);
}

// The friend chosen in the list addresses the "to" box; what the user types
// after it stays through refreshes of the list (a friend coming online, a
// new read of the list), as do the choice and the place scrolled to.
TEST_F(MainUiHands, ARefreshOfTheFriendsListKeepsTheTypedToBoxAndTheScrolledPlace) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ClickAt({137, 106 + 4 + 14});  // the first row: the guest, 1002
  std::string last;
  ASSERT_TRUE(demo_->LuaUntil("return RVMain_WhisperTo:GetText()", "1002", &last)) << last;
  ClickAt(kToBox);
  hands_->Press(SDL_SCANCODE_END);
  hands_->Type(" hi");
  ASSERT_TRUE(demo_->LuaUntil("return RVMain_WhisperTo:GetText()", "1002 hi", &last)) << last;
  for (int i = 0; i < 3; ++i) hands_->Wheel(kListMiddle.x, kListMiddle.y, -1);
  ASSERT_TRUE(e2e::input::FramesUntil(*demo_, [&] { return Friends(*demo_)->FirstVisible() == 3; }));

  // The guest comes online: the list is drawn again with the guest on top.
  Client guest(root_, "guest", "secret2", false);
  ASSERT_TRUE(guest.Started());
  ASSERT_TRUE(demo_->LuaUntil("return RVMain.friends[1002]", "1", &last)) << last;
  demo_->Lua("RVMain.Refresh()");
  Frames(3);
  EXPECT_EQ(demo_->Lua("return RVMain_WhisperTo:GetText()"), "1002 hi");
  EXPECT_EQ(demo_->Lua("return RVMain.SelectedFriend()"), "1002");
  EXPECT_EQ(FirstFriendShown(), 3);
  EXPECT_EQ(demo_->Lua("return RVMain_Friends:GetItemCount()"), std::to_string(kCrowdFriends + 1));
}

// The whisper field is light and its caret dark: the caret's pixels stand
// out clearly from the field around them while it blinks.
TEST_F(MainUiHands, TheWhisperFieldsCaretShowsOnTheField) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ClickAt(kWhisperArea);
  std::string last;
  ASSERT_TRUE(demo_->LuaUntil("return tostring(RVMain_WhisperText:IsFocus())", "true", &last)) << last;
  // The empty field's caret stands at the text's start: 2 + 8 right of the
  // client's left (696), from 2 below its first row's top (564).
  const uint32_t left = 696 + 2 + 8, top = 564;
  int best = 0;
  gfx::Color field = 0, caret = 0;
  for (int frame = 0; frame < 120 && best < 100; ++frame) {
    gfx::Image image;
    demo_->OnGameThread([&](gfx::IDevice* device) { ASSERT_EQ(device->ReadBackBuffer(image), S_OK); });
    field = image.At(left + 30, top + 8);
    for (uint32_t x = left - 2; x < left + 6; ++x) {
      const gfx::Color c = image.At(x, top + 8);
      if (Distance(c, field) > best) best = Distance(c, field), caret = c;
    }
  }
  EXPECT_GT(best, 300) << std::hex << "field " << field << ", darkest caret pixel " << caret;
}

// A long status message wraps onto more rows of the status line and ends
// inside it; a whisper longer than one message carries is refused and said
// so, and nothing leaves; one of exactly that length goes out.
TEST_F(MainUiHands, LongStatusMessagesWrapAndATooLongWhisperIsRefused) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ClickAt(kToBox);
  hands_->Type("abc");
  ClickAt(kWhisperArea);
  hands_->Type("hello");
  ClickAt(kSendButton);
  std::string last;
  ASSERT_TRUE(demo_->LuaUntil("return RVMain_Status:GetText()", kBadTarget, &last)) << last;
  bool laidOut = false;
  int32_t lines = 0, content = 0, visible = 0;
  for (int i = 0; i < 100 && !laidOut; ++i) {
    demo_->OnGameThread([&](gfx::IDevice*) {
      auto* status =
          e2e::NamedControl<VL3D::UI::CVLRichView>(*demo_, "RVMain_Status", VL3D::UI::kTagRichView);
      ASSERT_NE(status, nullptr);
      laidOut = !status->ContentChanged() && status->LineCount() > 0;
      lines = status->LineCount();
      content = status->ContentHeight();
      visible = status->VisibleHeight();
    });
  }
  EXPECT_GE(lines, 2) << "the message wraps";
  EXPECT_LE(content, visible) << "and its last row is inside the line";
  Frames(5);
  e2e::input::ReadFrame(*demo_, "main-ui-long-status.png");

  // 8,193 bytes pasted into the field: refused with a word, not shown as sent.
  std::string text(8193, 'x');
  ASSERT_EQ(SDL_SetClipboardText(text.c_str()), 0);
  demo_->Lua("RVMain_WhisperTo:SetText('1002') RVMain_WhisperText:SetText('')");
  ClickAt(kWhisperArea);
  hands_->Holding(SDL_SCANCODE_LCTRL, SDL_SCANCODE_V);
  ASSERT_TRUE(demo_->LuaUntil("return #RVMain_WhisperText:GetText()", "8193", &last)) << last;
  const std::string linesBefore = demo_->Lua("return #RVMain.lines");
  ClickAt(kSendButton);
  ASSERT_TRUE(demo_->LuaUntil("return RVMain_Status:GetText():find('8193') ~= nil", "true", &last)) << last;
  EXPECT_EQ(demo_->Lua("return #RVMain.lines"), linesBefore) << "nothing is shown as sent";
  EXPECT_EQ(demo_->Lua("return #RVMain_WhisperText:GetText()"), "8193") << "the text stays";
  // The game function itself answers false for what it does not send.
  EXPECT_EQ(demo_->Lua("return tostring(SendWhisper(1002, 0, string.rep('y', 8193)))"), "false");
  EXPECT_EQ(demo_->Lua("return tostring(SendWhisper(1002, 0, ''))"), "false");
  // One byte less is what a whisper carries: it goes out.
  hands_->Press(SDL_SCANCODE_BACKSPACE);
  ASSERT_TRUE(demo_->LuaUntil("return #RVMain_WhisperText:GetText()", "8192", &last)) << last;
  ClickAt(kSendButton);
  ASSERT_TRUE(server_.server.WaitForPackets(0x100, 1, 10000));
  EXPECT_EQ(demo_->Lua("return RVMain_WhisperText:GetText()"), "");
}

// A peer relaying whispers as fast as it can, each as long as one carries
// and full of characters that grow when escaped: the whisper view keeps its
// bounds of lines and bytes, ends with the newest whisper, and is built anew
// only now and then, when it is full, not for every whisper.
TEST_F(MainUiHands, AWhisperFloodAddsLinesWithoutRebuildingTheViewForEach) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  auto wholeParses = [this] {
    uint64_t parses = 0;
    demo_->OnGameThread([&](gfx::IDevice*) {
      auto* view =
          e2e::NamedControl<VL3D::UI::CVLRichView>(*demo_, "RVMain_Whispers", VL3D::UI::kTagRichView);
      ASSERT_NE(view, nullptr);
      parses = view->WholeParses();
    });
    return parses;
  };
  const uint64_t parsesBefore = wholeParses();
  constexpr uint32_t kWhispers = 300;
  server_.server.ForEachSession([&](cs::Session& session) {
    if (session.userId != kDemo) return;
    for (uint32_t i = 0; i < kWhispers; ++i) {
      std::string text = "w" + std::to_string(i) + ":";
      text.resize(Im::kMaxWhisperBytes, i % 2 ? '&' : 'x');
      cs::Bytes relay =
          cs::MakePacket(static_cast<uint16_t>(Im::kWhisperInHeaderSize + text.size()), Im::kWhisper);
      cs::PutU32(relay, 4, kGuest);
      cs::PutU32(relay, 12, static_cast<uint32_t>(text.size()));
      std::copy(text.begin(), text.end(), relay.begin() + Im::kWhisperInHeaderSize);
      session.Send(relay);
    }
  });
  std::string last;
  ASSERT_TRUE(
      demo_->LuaUntil("return RVMain.lines[#RVMain.lines]:find('w299:', 1, true) ~= nil", "true", &last))
      << last;
  EXPECT_EQ(
      demo_->Lua("return tostring(#RVMain.lines <= RVMain.maxLines and RVMain.bytes <= RVMain.maxBytes)"),
      "true");
  EXPECT_EQ(demo_->Lua("return tostring(RVMain_Whispers:GetText() == table.concat(RVMain.lines))"), "true");
  const uint64_t rebuilds = wholeParses() - parsesBefore;
  EXPECT_GT(rebuilds, 0u);
  EXPECT_LT(rebuilds, kWhispers / 10);
}

// The server goes away while the user is in their home: the home gives way
// to the welcome card saying how to get back, the presence box reads
// offline and cannot be opened, the balance is unknown, and the home button
// and the send button say why they do nothing.
TEST_F(MainUiHands, AfterTheServerWentAwayFromAHomeNothingClaimsAConnection) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_TRUE(e2e::input::EnterOwnHome(*demo_));
  std::string last;
  ASSERT_TRUE(demo_->LuaUntil("return RVMain.balance ~= nil", "true", &last)) << last;
  EXPECT_EQ(demo_->Lua("return tostring(RVMain_CenterFrame:GetVisible())"), "false");
  server_.server.Stop();
  ASSERT_TRUE(demo_->LuaUntil("return tostring(RVMain.connected)", "false", &last)) << last;
  Frames(3);

  EXPECT_EQ(demo_->Lua("return RVMain_Presence:GetText()"), kOffline);
  EXPECT_EQ(demo_->Lua("return tostring(RVMain_Presence:GetEnable())"), "false");
  EXPECT_EQ(demo_->Lua("return RVMain_Balance:GetText()"), "\xd3\xe0\xb6\xee: --");  // "余额: --"
  EXPECT_EQ(demo_->Lua("return tostring(RVMain_CenterFrame:GetVisible())"), "true");
  EXPECT_EQ(demo_->Lua("return tostring(RVHome_BarFrame:GetVisible())"), "false");
  // "与服务器的连接已断开, 已离开家园。"
  EXPECT_NE(demo_->Lua("return RVMain_Status:GetText()").find("\xd2\xd1\xc0\xeb\xbf\xaa\xbc\xd2\xd4\xb0"),
            std::string::npos);
  // The presence box does not open: a click on it and then on its list's
  // second row ("away") chooses nothing.
  ClickAt({515, 22});
  ClickAt({515, 35 + 24 + 12});
  EXPECT_EQ(demo_->Lua("return RVMain_Presence:GetSelectionItem()"), "0");
  EXPECT_EQ(demo_->Lua("return RVMain_Presence:GetText()"), kOffline);
  // The home button says why nothing happens ("...进不了家园...").
  ClickAt(kHomeButton);
  EXPECT_NE(demo_->Lua("return RVMain_Status:GetText()").find("\xbd\xf8\xb2\xbb\xc1\xcb\xbc\xd2\xd4\xb0"),
            std::string::npos);
  EXPECT_EQ(demo_->Lua("return tostring(RVHome.inHome)"), "false");
  Frames(10);
  e2e::input::ReadFrame(*demo_, "main-ui-disconnected-from-home.png");
}

}  // namespace
