// The main window of the application frame (the game's window slot): the
// SDL window with its own hit testing, and the window procedure of the main
// thread. It forwards input to the game thread as thread messages (the
// Windows numbers and packing), keeps the game's minimised and maximised
// flags and window size, runs the file and colour dialogs the game thread
// asks for, shows message boxes for any thread, and ends the program in
// order when it is closed (the game thread is stopped before the loop ends).
//
// Use, on the main thread:
//   CVLMainWindow window(&inputFeed);          // or (&inputFeed, &dialogProvider)
//   game.Subsystems().window = &window;
//   game.Startup(...); game.StartThreads();
//   int code = window.RunMessageLoop();        // until closed or WMU_STOP
//   (the game thread has ended when it returns; destroy the window after the game's device)
#pragma once
#include <atomic>
#include <memory>

#include "engine/frame/game_subsystems.h"
#include "platform/dialog/dialog_provider.h"
#include "platform/input/input_feed.h"
#include "platform/window/hit_test.h"
#include "platform/window/main_window.h"

namespace VL3D::Game {

class CVLMainWindow final : public IGameWindow {
 public:
  // Commands that other threads route to the window's thread (WM_APP range).
  static constexpr uint32_t kCommandCentre = 0x8001;  // wParam width, lParam height
  static constexpr uint32_t kCommandFlash = 0x8002;
  static constexpr uint32_t kCommandFitClient = 0x8003;  // wParam width, lParam height
  static constexpr uint32_t kCommandApplyCursor = 0x8004;
  static constexpr uint32_t kCommandMovePointer = 0x8005;  // wParam x, lParam y

  // feed: the input devices, fed with every event of the window (may be
  // null). dialogs: the file and colour dialogs (null: the desktop's,
  // through zenity). Both must outlive the window.
  explicit CVLMainWindow(platform::input::InputFeed* feed = nullptr,
                         platform::dialog::IDialogProvider* dialogs = nullptr);
  ~CVLMainWindow() override;

  // Main thread: the window with the title of the game, the size of its
  // device's window and its minimum size, centred and shown.
  HRESULT Create(CVLBaseGame& game) override;
  bool Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // GBK texts; any thread. Before Create the box has no owner.
  void ShowMessageBox(const char* text, const char* title) override;
  void Flash() override;
  void CentreWithSize(int32_t width, int32_t height) override;
  // Any thread: the client area follows a new back buffer, the window stays.
  void FitClientSize(int32_t width, int32_t height);
  // Any thread: the usable size of the window's display; false without one.
  bool UsableScreenSize(int32_t& width, int32_t& height);

  // The cursor table (any thread): the system cursor for a cursor type;
  // false when it cannot be made (the type then shows no cursor).
  bool LoadSystemCursor(int32_t type, SDL_SystemCursor cursor);
  // A colour cursor of the program's own (width x height ARGB, rows top
  // down) for a type; false when the window cannot make it.
  bool LoadColorCursor(int32_t type, const uint32_t* argb, int32_t width, int32_t height, int32_t hotX,
                       int32_t hotY);
  // The UI's current cursor type (any thread); the window shows its cursor.
  void SetCursorType(int32_t type);
  // Any thread: the pointer goes to a point of the client area.
  void MovePointer(int32_t x, int32_t y);
  int32_t CursorType() const { return cursorType_.load(std::memory_order_acquire); }

  // Main thread: handles messages until the window is destroyed; the code
  // of the end (0).
  int RunMessageLoop();
  // Main thread: one round of at most waitMs; false once destroyed.
  bool PumpMessages(int waitMs);

  // The resizable flag, caption rectangle and size grip (any thread).
  platform::window::HitTestLayout& HitTestLayout() { return layout_; }
  platform::window::MainWindow& Window() { return window_; }
  SDL_Window* Handle() const { return window_.Handle(); }

 private:
  void Procedure(const platform::window::WindowMessage& message);
  void HandleSize(const platform::window::WindowMessage& message);
  void RecordClientSize();
  void ApplyMinimumSize();
  void FitToBackBuffer(int32_t width, int32_t height);
  void Forward(const platform::window::WindowMessage& message);
  bool Answer(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void CloseWindow();
  void Destroy();

  platform::input::InputFeed* feed_;
  platform::dialog::IDialogProvider* dialogs_;
  std::unique_ptr<platform::dialog::IDialogProvider> ownDialogs_;
  platform::window::HitTestLayout layout_;
  platform::window::MainWindow window_;
  CVLBaseGame* game_ = nullptr;
  bool destroyed_ = false;
  std::atomic<int32_t> cursorType_{0};
};

}  // namespace VL3D::Game
