// The demo's login screen in a whole client for the tests: the client on
// SDL's offscreen driver with the program folder's content, the stand-in
// community and web servers, where the screen's parts are, the hands that
// type and click through SDL's event queue, and the frames read back.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "client/game/rv_game.h"
#include "engine/window/main_window.h"
#include "platform/gfx/png_file.h"
#include "tests/client/game/program_folder.h"
#include "tests/support/community_stand_in.h"
#include "tests/support/sdl_user.h"
#include "tests/support/shot_path.h"
#include "tests/support/wait_until.h"
#include "tools/community-server/login_service.h"
#include "tools/standin/standin_server.h"

namespace login_test {

using VL3D::Game::CRVGame;
using VL3D::Game::CVLMainWindow;
namespace cs = community_server;

constexpr uint32_t kDemo = 1001, kGuest = 1002;
constexpr auto kPatience = std::chrono::seconds(30);
// Window pumps of 5 ms each that a wait of the login screen may take.
constexpr int64_t kPumps = 12000;

// Where the login screen's parts are (window pixels, from the layout).
struct Box {
  int32_t left, top, right, bottom;
  int32_t CentreX() const { return (left + right) / 2; }
  int32_t CentreY() const { return (top + bottom) / 2; }
};
constexpr Box kUserBox{48, 180, 272, 210};
// The boxes without their first columns, where an empty box's caret blinks.
constexpr Box kUserText{64, 186, 266, 204};
constexpr Box kPasswordText{64, 248, 266, 266};
constexpr Box kButton{48, 296, 272, 334};
constexpr Box kStatusLine{24, 384, 296, 406};
constexpr Box kLogo{32, 26, 288, 106};

// The game with a read-back of the frame it has just drawn, taken on the
// game thread when the test asks for it.
class ScreenGame : public CRVGame {
 public:
  void AskForPicture() { wanted_.store(true, std::memory_order_release); }
  bool TakePicture(platform::gfx::Image& image) {
    std::lock_guard lock(mutex_);
    if (!ready_) return false;
    image = std::move(picture_);
    ready_ = false;
    return true;
  }

 protected:
  void Render(float frameTime) override {
    CRVGame::Render(frameTime);
    if (!wanted_.exchange(false, std::memory_order_acq_rel)) return;
    platform::gfx::Image image;
    if (Graphic().Device() == nullptr || Failed(Graphic().Device()->ReadBackBuffer(image))) return;
    std::lock_guard lock(mutex_);
    picture_ = std::move(image);
    ready_ = true;
  }

 private:
  std::atomic<bool> wanted_{false};
  std::mutex mutex_;
  platform::gfx::Image picture_;
  bool ready_ = false;
};

// Counts of what the stand-ins saw, written on their threads.
struct ServerLog {
  std::mutex mutex;
  std::vector<std::string> logins;  // "name:code"
  std::vector<std::string> webChecks;
  void AddLogin(const std::string& name, uint32_t code) {
    std::lock_guard lock(mutex);
    logins.push_back(name + ":" + std::to_string(code));
  }
  void AddWebCheck(const std::string& body) {
    std::lock_guard lock(mutex);
    webChecks.push_back(body);
  }
  std::vector<std::string> Logins() {
    std::lock_guard lock(mutex);
    return logins;
  }
  size_t WebChecks() { return WebCheckBodies().size(); }
  std::vector<std::string> WebCheckBodies() {
    std::lock_guard lock(mutex);
    return webChecks;
  }
};

inline int32_t CountPixels(const platform::gfx::Image& image, const Box& box,
                           const std::function<bool(uint32_t)>& test) {
  int32_t count = 0;
  for (int32_t y = box.top; y < box.bottom && y < static_cast<int32_t>(image.height); ++y) {
    for (int32_t x = box.left; x < box.right && x < static_cast<int32_t>(image.width); ++x) {
      if (test(image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))) ++count;
    }
  }
  return count;
}

inline uint32_t R(uint32_t p) {
  return (p >> 16) & 0xFF;
}
inline uint32_t G(uint32_t p) {
  return (p >> 8) & 0xFF;
}
inline uint32_t B(uint32_t p) {
  return p & 0xFF;
}
// The status line's error colour and the boxes' white text.
inline bool Reddish(uint32_t p) {
  return R(p) > 150 && R(p) > G(p) + 70 && R(p) > B(p) + 70;
}
inline bool White(uint32_t p) {
  return R(p) > 200 && G(p) > 200 && B(p) > 200;
}
inline bool Blue(uint32_t p) {
  return B(p) > 150 && B(p) > R(p) + 60;
}

class LoginScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    community.login.onLogin = [this](const cs::Session&, const std::string& name, uint32_t code) {
      log.AddLogin(name, code);
    };
    community.imConfig.friends[kDemo] = {kGuest};
    community.imConfig.friends[kGuest] = {kDemo};
    ASSERT_TRUE(community.Start());
    // The web server knows only demo: guest's login fails its check.
    standin::ServerOptions options;
    options.webUsers.resize(1);
    ASSERT_TRUE(standin::ParseWebUser("demo:secret:1001", options.webUsers[0]));
    options.onAnswer = [this](const standin::RecordedRequest& request, int) {
      if (request.method == "POST") log.AddWebCheck(request.body);
    };
    web = std::make_unique<standin::Server>(options);
    ASSERT_TRUE(web->Start());

    const std::string program = std::string(ORV_BINARY_DIR) + "/program/";
    for (const char* file : {"Content.vlp", "config.vlp"}) {
      std::filesystem::copy_file(program + file, folder.root + "/" + file);
    }
    WriteDeployment(community.Port());
  }

  void WriteDeployment(uint16_t communityPort) {
    folder.Write("deploy.ini",
                 "community_host = 127.0.0.1\ncommunity_port = " + std::to_string(communityPort) +
                     "\nweb_host = " + web->HostPort() + "\nstatic_host = " + web->HostPort() + "\n");
  }

  // The client with the command line's arguments after the program name.
  void Start(std::vector<const char*> arguments = {}) {
    arguments.insert(arguments.begin(), "Orvine");
    window = std::make_unique<CVLMainWindow>(&game.InputFeed());
    game.UseMainWindow(window.get());
    ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", static_cast<int>(arguments.size()), arguments.data(),
                           folder.root.c_str()),
              S_OK);
    ASSERT_EQ(game.StartThreads(), S_OK);
    windowId = SDL_GetWindowID(window->Handle());
    // SDL's offscreen driver has no keyboard of its own and leaves text input
    // off; a desktop session starts it with the video.
    SDL_StartTextInput();
  }

  void TearDown() override {
    if (window == nullptr) return;
    if (game.IsRunning()) {
      window->Post(VL3D::Game::WMU_STOP, 0, 0);
      window->RunMessageLoop();
    }
    game.UseMainWindow(nullptr);
  }

  bool PumpUntil(const std::function<bool()>& done) {
    ::testing::AssertionResult result = orv_test::WaitUntil(
        "the login screen's condition", done, [this] { window->PumpMessages(5); }, kPumps,
        [this] { return "frame " + std::to_string(game.FramesRun()); });
    if (!result) ADD_FAILURE() << result.message();
    return static_cast<bool>(result);
  }

  // Lets the game run a few frames: the UI takes keys only once a frame
  // has seen the box that the click focused, as with a person typing.
  void Frames(uint64_t count) {
    const uint64_t until = game.FramesRun() + count;
    PumpUntil([&] { return game.FramesRun() >= until; });
  }
  // The next frame drawn after the call.
  platform::gfx::Image Picture() {
    platform::gfx::Image image;
    game.AskForPicture();
    PumpUntil([&] { return game.TakePicture(image); });
    return image;
  }
  // Frames until `accept` holds for the picture (textures load on worker
  // threads, answers come over the network).
  platform::gfx::Image PictureWhen(const std::function<bool(const platform::gfx::Image&)>& accept) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    platform::gfx::Image image = Picture();
    while (!accept(image) && std::chrono::steady_clock::now() < until) image = Picture();
    return image;
  }
  void Save(const platform::gfx::Image& image, const char* name) {
    EXPECT_EQ(platform::gfx::WritePngFile(image, orv_test::ShotPath(name)), S_OK);
  }

  // The user's hands on the client's window, through SDL's queue.
  void Click(int32_t x, int32_t y) { Hands().Click(x, y); }
  void Type(const char* text) { Hands().Type(text); }
  void Press(SDL_Scancode scancode) { Hands().Press(scancode); }
  orv::test::SdlUser Hands() const { return orv::test::SdlUser(orv::test::SdlUser::Queue(), windowId); }
  bool LoggedInAs(const std::string& outcome) {
    for (const std::string& login : log.Logins()) {
      if (login == outcome) return true;
    }
    return false;
  }
  bool MainUiSized() { return game.Graphic().BackBufferSize().width != CRVGame::kLoginWindowWidth; }

  ServerLog log;
  orv::test::CommunityStandIn community{{{"demo", "secret", kDemo}, {"guest", "secret2", kGuest}}};
  std::unique_ptr<standin::Server> web;
  orv::test::ProgramFolder folder;
  ScreenGame game;
  std::unique_ptr<CVLMainWindow> window;
  Uint32 windowId = 0;
};

}  // namespace login_test
