// A game on the application frame with the real window, the OpenGL device and
// the input on SDL's offscreen driver: the window is made, the device is made
// on the game thread and presents frames, input and dialog answers reach the
// game thread, and closing the window ends everything in order.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/frame/base_game.h"
#include "engine/gfx/game_device.h"
#include "engine/input/game_input.h"
#include "engine/window/dialog_requests.h"
#include "engine/window/main_window.h"
#include "platform/dialog/scripted_provider.h"
#include "platform/gfx/png_file.h"
#include "platform/window/win_messages.h"
#include "tests/support/shot_path.h"
#include "tests/support/temp_folder.h"

using namespace VL3D;
using namespace VL3D::Game;
namespace gfx = platform::gfx;
namespace win = platform::window;

namespace {

constexpr gfx::Color kClearColor = 0xFF3070B0;

struct KeyNotes : InputReceiver {
  std::atomic<uint32_t> lastKey{0};
  void OnKeyboardEvent(const KeyStates&, uint32_t keyCode, bool pressed, uint32_t, uint32_t) override {
    if (pressed) lastKey.store(keyCode);
  }
};

class WindowGame : public CVLBaseGame {
 public:
  WindowGame(CVLGraphic& graphic, CVLInput& input, CVLMainWindow& window)
      : graphic_(graphic), input_(input), window_(window) {}
  ~WindowGame() override { StopGameThread(); }

  std::atomic<int> presents{0};
  std::atomic<uint32_t> firstPixel{0};
  std::atomic<bool> boxReturned{false};
  std::atomic<bool> exitBoxReturned{false};
  KeyNotes keys;

  std::vector<platform::ThreadMessage> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::u16string OpenedPath() {
    std::lock_guard lock(mutex_);
    return openedPath_;
  }

 protected:
  HRESULT OnInit() override {
    input_.InputAddKeyReceiver(&keys);
    // The game thread asks; the main thread shows.
    window_.ShowMessageBox("hello", "title");
    boxReturned = true;
    return S_OK;
  }
  // The window is closing: the box is not shown, and the game thread is not
  // held up waiting for a main thread that waits for it.
  void OnExit() override {
    window_.ShowMessageBox("bye", "title");
    exitBoxReturned = true;
  }
  void Render(float) override {
    graphic_.HandleDeviceLoss();
    gfx::IDevice* device = graphic_.Device();
    if (device == nullptr || graphic_.DeviceState() != S_OK) return;
    device->BeginScene();
    device->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kClearColor, 1.0f, 0);
    device->EndScene();
    device->Present();
    if (presents.load() == 0) {
      gfx::Image image;
      if (Succeeded(device->ReadBackBuffer(image)) && !image.pixels.empty()) {
        firstPixel = image.At(image.width / 2, image.height / 2);
        gfx::WritePngFile(image, orv_test::ShotPath("window_game_cleared.png"));
      }
    }
    presents.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void HandleThreadMessage(const platform::ThreadMessage& message) override {
    std::lock_guard lock(mutex_);
    received_.push_back(message);
    if (message.message == WMU_OPEN_FILE && message.lParam != 0) {
      openedPath_ = reinterpret_cast<const char16_t*>(message.lParam);
      ReleaseDialogAnswer(message.lParam);
    }
  }

 private:
  CVLGraphic& graphic_;
  CVLInput& input_;
  CVLMainWindow& window_;
  std::mutex mutex_;
  std::vector<platform::ThreadMessage> received_;
  std::u16string openedPath_;
};

template <class Pred>
bool PumpUntil(CVLMainWindow& window, Pred pred) {
  for (int i = 0; i < 2000 && !pred(); ++i) {
    if (!window.PumpMessages(5)) break;
  }
  return pred();
}

void Push(SDL_Event event, SDL_Window* window) {
  event.key.windowID = SDL_GetWindowID(window);  // the same place in every event kind used here
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

bool Has(const std::vector<platform::ThreadMessage>& messages, uint32_t message, uintptr_t wParam,
         intptr_t lParam) {
  for (const auto& m : messages) {
    if (m.message == message && m.wParam == wParam && m.lParam == lParam) return true;
  }
  return false;
}

TEST(WindowGame, RunsFramesTakesInputAndEndsWhenTheWindowCloses) {
  orv::test::TempFolder folder;
  platform::input::InputFeed feed;
  CVLGraphic graphic;
  graphic.settings.minWindowSize = Size{120, 90};
  graphic.SetWindowSize(Size{160, 120});
  CVLInput input;
  platform::dialog::ScriptedProvider dialogs;
  dialogs.ScriptFiles(platform::dialog::FileDialogAnswer{true, {"/d/room.scn"}});
  CVLMainWindow window(&feed, &dialogs);
  std::vector<std::string> boxes;
  window.Window().SetMessageBoxShower(
      [&](const std::string& text, const std::string& title) { boxes.push_back(title + ":" + text); });
  CVLGameDevice device(graphic, &window);
  CVLGameInput gameInput(input, feed);
  WindowGame game(graphic, input, window);
  game.Subsystems().window = &window;
  game.Subsystems().device = &device;
  game.Subsystems().input = &gameInput;

  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.path().c_str()), S_OK);
  ASSERT_NE(window.Handle(), nullptr);
  int width = 0, height = 0;
  SDL_GetWindowSize(window.Handle(), &width, &height);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
  ASSERT_EQ(game.StartThreads(), S_OK);

  ASSERT_TRUE(PumpUntil(window, [&] { return game.presents.load() >= 3; }));
  EXPECT_TRUE(game.boxReturned.load());
  EXPECT_EQ(boxes, std::vector<std::string>{"title:hello"});
  EXPECT_EQ(game.firstPixel.load(), kClearColor);
  EXPECT_EQ(graphic.BackBufferSize(), (Size{160, 120}));

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  Push(key, window.Handle());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "\xf0\x9f\x98\x80");
  text.text.windowID = SDL_GetWindowID(window.Handle());
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.state = SDL_PRESSED;
  click.button.clicks = 1;
  click.button.x = -3;
  click.button.y = 5;
  click.button.windowID = SDL_GetWindowID(window.Handle());
  ASSERT_EQ(SDL_PushEvent(&click), 1);
  ASSERT_TRUE(PostOpenFileRequest(game, 9, "scn"));

  ASSERT_TRUE(
      PumpUntil(window, [&] { return game.keys.lastKey.load() == 0x1E && !game.OpenedPath().empty(); }));
  ASSERT_TRUE(PumpUntil(window, [&] { return game.Received().size() >= 5; }));
  const auto received = game.Received();
  EXPECT_TRUE(Has(received, win::WM_KEYDOWN, 'A', 0x001E0001));
  EXPECT_TRUE(Has(received, win::WM_CHAR, 0xD83D, 1));
  EXPECT_TRUE(Has(received, win::WM_CHAR, 0xDE00, 1));
  EXPECT_TRUE(Has(received, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MakeLParam(-3, 5)));
  EXPECT_EQ(game.OpenedPath(), u"\\d\\room.scn");

  // Minimising stops drawing; restoring brings it back.
  SDL_Event minimised{};
  minimised.type = SDL_WINDOWEVENT;
  minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
  minimised.window.windowID = SDL_GetWindowID(window.Handle());
  ASSERT_EQ(SDL_PushEvent(&minimised), 1);
  ASSERT_TRUE(PumpUntil(window, [&] { return game.IsMinimised(); }));
  SDL_Event restored = minimised;
  restored.window.event = SDL_WINDOWEVENT_RESTORED;
  ASSERT_EQ(SDL_PushEvent(&restored), 1);
  ASSERT_TRUE(PumpUntil(window, [&] { return !game.IsMinimised(); }));

  // A cursor type without a cursor in the table shows none.
  EXPECT_FALSE(window.LoadSystemCursor(16, SDL_SYSTEM_CURSOR_ARROW));
  window.SetCursorType(12);
  ASSERT_TRUE(PumpUntil(window, [&] { return SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE; }));
  EXPECT_EQ(window.CursorType(), 12);

  // A new size from the game: the window is centred with it and the device
  // is reset to it; a fit left over from an older size is ignored.
  graphic.settings.minWindowSize = Size{180, 140};
  game.SetWindowSize(200, 150);
  ASSERT_TRUE(PumpUntil(window, [&] { return graphic.BackBufferSize() == Size{200, 150}; }));
  window.FitClientSize(160, 120);
  for (int i = 0; i < 5; ++i) window.PumpMessages(5);
  SDL_GetWindowSize(window.Handle(), &width, &height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 150);
  SDL_GetWindowMinimumSize(window.Handle(), &width, &height);
  EXPECT_EQ(width, 180);
  EXPECT_EQ(height, 140);

  // The orderly end: the loop ends only after the game thread did, and the
  // device was dropped on it.
  ASSERT_TRUE(window.Post(WMU_STOP, 0, 0));
  EXPECT_EQ(window.RunMessageLoop(), 0);
  EXPECT_FALSE(game.IsRunning());
  EXPECT_EQ(graphic.Device(), nullptr);
  EXPECT_TRUE(game.exitBoxReturned.load());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(window.Post(WMU_OPEN_FILE, 1, 0));
  EXPECT_FALSE(PostOpenFileRequest(game, 1, "scn"));
}

// The game's start-up may report a problem before the window exists: the box
// then has no owner, and no thread waits for a window that is not there.
TEST(WindowGame, AMessageBoxBeforeTheWindowExistsIsShownWithoutOwner) {
  CVLMainWindow window;
  std::vector<std::string> boxes;
  window.Window().SetMessageBoxShower(
      [&](const std::string& text, const std::string& title) { boxes.push_back(title + ":" + text); });
  std::async(std::launch::async, [&] { window.ShowMessageBox("\xb4\xed", "t"); }).get();
  EXPECT_EQ(boxes, std::vector<std::string>{"t:\xe9\x94\x99"});  // GBK shown as UTF-8
  EXPECT_FALSE(window.Post(WMU_STOP, 0, 0));
}

// Full screen: the device is made on the game thread, and the window is
// switched by its own thread while the game thread waits.
TEST(WindowGame, AFullScreenDeviceSwitchesTheWindowOnItsOwnThread) {
  orv::test::TempFolder folder;
  CVLGraphic graphic;
  graphic.settings.minWindowSize = Size{120, 90};
  graphic.settings.fullScreen = true;
  graphic.settings.fullScreenSize = Size{200, 150};
  graphic.SetWindowSize(Size{160, 120});
  CVLInput input;
  CVLMainWindow window;
  window.Window().SetMessageBoxShower([](const std::string&, const std::string&) {});
  CVLGameDevice device(graphic, &window);
  WindowGame game(graphic, input, window);
  game.Subsystems().window = &window;
  game.Subsystems().device = &device;
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.path().c_str()), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_TRUE(PumpUntil(window, [&] { return game.presents.load() >= 2; }));
  EXPECT_NE(SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(graphic.BackBufferSize(), (Size{200, 150}));
  ASSERT_TRUE(window.Post(WMU_STOP, 0, 0));
  EXPECT_EQ(window.RunMessageLoop(), 0);
  EXPECT_EQ(graphic.Device(), nullptr);
}

}  // namespace
