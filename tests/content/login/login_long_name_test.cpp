// The login screen's name box: it has the keys from the start, and takes at
// most the 40 bytes a login carries, typed or pasted, and says so; the login
// then goes out with what the box holds and the screen answers. A script
// that asks for a login with a longer name hears that it was refused.
#include <SDL.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "engine/ui/widgets/text_box/text_box.h"
#include "tests/content/login/login_screen_fixture.h"

namespace {

using namespace login_test;

// "用" in UTF-8, as typed, and in GBK, as the client sends it.
const char kCharUtf8[] = "\xe7\x94\xa8";
const char kCharGbk[] = "\xd3\xc3";

class LoginLongName : public LoginScreen {
 protected:
  void SetUp() override {
    LoginScreen::SetUp();
    game.SetFrameHook([this](platform::gfx::IDevice*) {
      std::function<void()> task;
      {
        std::lock_guard lock(taskMutex_);
        task.swap(task_);
      }
      if (task) task();
    });
  }

  // Runs work on the game thread at the end of a frame and waits for it.
  void OnGameThread(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    {
      std::lock_guard lock(taskMutex_);
      task_ = [&] {
        work();
        done = true;
      };
    }
    PumpUntil([&] { return done.load(); });
  }

  // Runs Lua in the UI's script state on the game thread; its first result
  // as text, or the error.
  std::string Lua(const std::string& chunk) {
    std::string out;
    OnGameThread([&] {
      lua_State* L = game.PluginManager().ScriptState();
      const int top = lua_gettop(L);
      if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        out = std::string("error: ") + lua_tostring(L, -1);
      } else {
        out = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                   : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil");
      }
      lua_settop(L, top);
    });
    return out;
  }

  std::mutex taskMutex_;
  std::function<void()> task_;
};

// The screen opens with the keys on the name box: typing needs no click
// (as after the updater started the client, with no mouse near it).
TEST_F(LoginLongName, TheNameBoxHasTheKeysWithoutAClick) {
  ASSERT_NO_FATAL_FAILURE(Start());
  PictureWhen([](const platform::gfx::Image& image) { return CountPixels(image, kButton, Blue) > 1000; });
  Frames(3);
  Type("demo");
  EXPECT_TRUE(PumpUntil([&] { return Lua("return LoginUser:GetText()") == "demo"; }));
}

TEST_F(LoginLongName, TheNameBoxTakesFortyBytesAndTheScreenStaysUsable) {
  ASSERT_NO_FATAL_FAILURE(Start());
  PictureWhen([](const platform::gfx::Image& image) { return CountPixels(image, kButton, Blue) > 1000; });
  Click(kUserBox.CentreX(), kUserBox.CentreY());
  Frames(3);
  // 21 Chinese characters typed, a few at a time as an input method sends them.
  for (int typed = 0; typed < 21; typed += 3) {
    std::string chunk;
    for (int i = 0; i < 3; ++i) chunk += kCharUtf8;
    Type(chunk.c_str());
  }
  std::string forty;
  for (int i = 0; i < 20; ++i) forty += kCharGbk;
  ASSERT_TRUE(PumpUntil([&] { return Lua("return LoginUser:GetText()") == forty; }));
  platform::gfx::Image screen = PictureWhen(
      [](const platform::gfx::Image& image) { return CountPixels(image, kStatusLine, Reddish) > 20; });
  EXPECT_GT(CountPixels(screen, kStatusLine, Reddish), 20) << "the status line says why";

  // A pasted long name is cut the same way.
  ASSERT_EQ(SDL_SetClipboardText("abcdefghijabcdefghijabcdefghijabcdefghij-and-more"), 0);
  Lua("LoginUser:SetText('')");
  Hands().Holding(SDL_SCANCODE_LCTRL, SDL_SCANCODE_V);
  ASSERT_TRUE(PumpUntil(
      [&] { return Lua("return LoginUser:GetText()") == "abcdefghijabcdefghijabcdefghijabcdefghij"; }));

  // The script's login request with a longer name is refused, and says so.
  EXPECT_EQ(Lua("return RV_Login_Go(0, string.rep('x', 41), 'pw', 0)"), "false");
  EXPECT_EQ(Lua("return RV_Login_Go(0, 'y', 'pw', 'not a number')"), "nil");

  // The Chinese name as the box holds it goes out; the server answers, and
  // the screen takes input again.
  Lua("LoginUser:SetText('" + forty + "')");
  Press(SDL_SCANCODE_TAB);
  Frames(3);
  Type("secret");
  Press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return LoggedInAs(forty + ":" + std::to_string(cs::kLoginNoSuchUser)); }));
  screen = PictureWhen([](const platform::gfx::Image& image) {
    return CountPixels(image, kStatusLine, Reddish) > 20 && CountPixels(image, kButton, Blue) > 1000;
  });
  Save(screen, "login_screen_long_name.png");
  EXPECT_GT(CountPixels(screen, kButton, Blue), 1000) << "the button is enabled again";
  EXPECT_EQ(Lua("return tostring(LoginUser:GetEnable())"), "true");
}

// A name that fills the box: the text scrolls and the caret stays inside
// the box's border, after the last letter.
TEST_F(LoginLongName, AFullNameBoxKeepsItsCaretInsideTheBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  PictureWhen([](const platform::gfx::Image& image) { return CountPixels(image, kButton, Blue) > 1000; });
  Frames(3);
  // As an input method sends text: a few characters at a time.
  const std::string name(40, 'W');
  for (int typed = 0; typed < 40; typed += 8) Type(name.substr(0, 8).c_str());
  ASSERT_TRUE(PumpUntil([&] { return Lua("return LoginUser:GetText()") == name; }));
  Frames(3);
  OnGameThread([&] {
    lua_State* L = game.PluginManager().ScriptState();
    lua_getglobal(L, "LoginUser");
    lua_rawgeti(L, -1, 0);
    auto* box = static_cast<VL3D::UI::CVLTextBox*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    ASSERT_NE(box, nullptr);
    const VL3D::UI::Rect& inner = box->InnerRect();
    const int32_t caretLeft = inner.left + box->TextMarginX() + box->Model().CaretX();
    EXPECT_GE(caretLeft, inner.left);
    EXPECT_LE(caretLeft, inner.right) << "the caret in a box whose text ends at " << inner.right;
    EXPECT_EQ(box->Model().Caret(), 40);
  });
}

}  // namespace
