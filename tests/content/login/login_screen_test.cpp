// The demo's login screen as a user meets it: the client of the program
// folder's content on SDL's offscreen driver, against the stand-in community
// server and web server. The test types into the boxes and clicks through
// SDL's event queue, and reads the screen back from the device.
#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/content/login/login_screen_fixture.h"

namespace {

using namespace login_test;

TEST_F(LoginScreen, TheDemoUserTypesNameAndPasswordAndReachesTheMainUi) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The screen: logo, boxes and a blue button, drawn once the pictures loaded.
  platform::gfx::Image screen = PictureWhen([](const platform::gfx::Image& image) {
    return CountPixels(image, kButton, Blue) > 1000 && CountPixels(image, kLogo, White) > 200;
  });
  Save(screen, "login_screen.png");
  ASSERT_EQ(screen.width, static_cast<uint32_t>(CRVGame::kLoginWindowWidth));
  EXPECT_GT(CountPixels(screen, kButton, Blue), 1000);
  EXPECT_GT(CountPixels(screen, kLogo, White), 200) << "the logo's name";
  EXPECT_EQ(CountPixels(screen, kStatusLine, Reddish), 0);

  // Nothing typed: the status line asks for the name, nobody is asked.
  Click(kButton.CentreX(), kButton.CentreY());
  screen = PictureWhen(
      [](const platform::gfx::Image& image) { return CountPixels(image, kStatusLine, Reddish) > 20; });
  EXPECT_GT(CountPixels(screen, kStatusLine, Reddish), 20);
  EXPECT_TRUE(log.Logins().empty());

  // A wrong password, Tab from the name to the password box and Return there:
  // the server refuses, the box is emptied.
  Click(kUserBox.CentreX(), kUserBox.CentreY());
  Frames(3);
  Type("demo");
  Press(SDL_SCANCODE_TAB);
  Frames(3);
  Type("wrong");
  screen = PictureWhen(
      [](const platform::gfx::Image& image) { return CountPixels(image, kPasswordText, White) > 30; });
  Save(screen, "login_screen_filled.png");
  EXPECT_GT(CountPixels(screen, kUserText, White), 30) << "the name shows";
  EXPECT_GT(CountPixels(screen, kPasswordText, White), 30) << "the mask shows";
  Press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return LoggedInAs("demo:" + std::to_string(cs::kLoginWrongPassword)); }));
  screen = PictureWhen(
      [](const platform::gfx::Image& image) { return CountPixels(image, kPasswordText, White) == 0; });
  EXPECT_EQ(CountPixels(screen, kPasswordText, White), 0) << "the password box is emptied";
  EXPECT_GT(CountPixels(screen, kStatusLine, Reddish), 20);
  EXPECT_EQ(log.WebChecks(), 0u);

  // The right one (the box kept the focus), with the button: the server
  // accepts, the web check confirms, the main UI takes over the window.
  Type("secret");
  screen = PictureWhen(
      [](const platform::gfx::Image& image) { return CountPixels(image, kPasswordText, White) > 30; });
  Click(kButton.CentreX(), kButton.CentreY());
  ASSERT_TRUE(PumpUntil([&] { return LoggedInAs("demo:0"); }));
  ASSERT_TRUE(PumpUntil([&] { return MainUiSized(); }));
  Frames(30);
  Save(Picture(), "after_login.png");
  // The check named the logged-in user with the MD5 text of "secret".
  EXPECT_EQ(log.WebCheckBodies(), std::vector<std::string>{"u=1001&k=5ebe2294ecd0e0f08eab7690d2a6ee69"});
  window->Post(VL3D::Game::WMU_STOP, 0, 0);
  EXPECT_EQ(window->RunMessageLoop(), 0);
}

// The command line's login starts by itself; the web server does not know
// guest, so the check refuses and the screen stays, connection dropped.
TEST_F(LoginScreen, AnAutomaticLoginThatTheWebCheckRefusesStaysOnTheLoginScreen) {
  const std::string credential = cs::Md5Text("secret2", 7);
  ASSERT_NO_FATAL_FAILURE(Start({"acc", "guest", credential.c_str()}));
  ASSERT_TRUE(PumpUntil([&] { return LoggedInAs("guest:0"); }));
  ASSERT_TRUE(PumpUntil([&] { return log.WebChecks() == 1; }));
  platform::gfx::Image screen = PictureWhen(
      [](const platform::gfx::Image& image) { return CountPixels(image, kStatusLine, Reddish) > 20; });
  Save(screen, "login_screen_refused.png");
  EXPECT_GT(CountPixels(screen, kStatusLine, Reddish), 20);
  EXPECT_GT(CountPixels(screen, kButton, Blue), 1000) << "the button is enabled again";
  EXPECT_EQ(game.Graphic().BackBufferSize().width, CRVGame::kLoginWindowWidth);
  EXPECT_EQ(log.WebCheckBodies(), std::vector<std::string>{"u=1002&k=" + credential});
}

// No community server where deploy.ini points: the status line says so and
// the button is enabled for another try.
TEST_F(LoginScreen, ALoginWithoutAServerSaysItCannotConnect) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
  // The port stays bound, without a listener, to the end of the test: a
  // connect is refused, and nothing else can take the port meanwhile.
  struct ClosedAtEnd {
    int fd;
    ~ClosedAtEnd() { close(fd); }
  } bound{s};
  WriteDeployment(ntohs(address.sin_port));
  ASSERT_NO_FATAL_FAILURE(Start());
  PictureWhen([](const platform::gfx::Image& image) { return CountPixels(image, kButton, Blue) > 1000; });
  Click(kUserBox.CentreX(), kUserBox.CentreY());
  Frames(3);
  Type("demo");
  Press(SDL_SCANCODE_TAB);
  Frames(3);
  Type("secret");
  Press(SDL_SCANCODE_RETURN);
  platform::gfx::Image screen = PictureWhen([](const platform::gfx::Image& image) {
    return CountPixels(image, kStatusLine, Reddish) > 20 && CountPixels(image, kButton, Blue) > 1000;
  });
  Save(screen, "login_screen_no_server.png");
  EXPECT_GT(CountPixels(screen, kStatusLine, Reddish), 20);
  EXPECT_GT(CountPixels(screen, kButton, Blue), 1000) << "the button is enabled again";
  EXPECT_TRUE(log.Logins().empty());
}

}  // namespace
