// The program's main window on SDL: frameless, resizable, hit-tested by our
// own layout, with a minimum size. Its thread (the main thread, the one that
// created it) pumps SDL events, turns them into window messages and hands
// them to the procedure; other threads post messages to it, which arrive in
// the same procedure, and ask it for message boxes.
//
// Life: Create on the main thread, then Run (or Pump in a loop of one's own)
// until the procedure calls Quit; Close refuses further posts and hands back
// what was posted but not handled, so its payloads can be freed.
#pragma once
#include <SDL2/SDL.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/result.h"
#include "platform/window/cursor_table.h"
#include "platform/window/event_translator.h"
#include "platform/window/hit_test.h"
#include "platform/window/win_messages.h"
#include "platform/window/window_slot.h"
#include "platform/window/window_thread_calls.h"

namespace platform::window {

struct WindowOptions {
  std::string title;  // UTF-8
  int32_t width = 900;
  int32_t height = 620;
  int32_t minWidth = 0;
  int32_t minHeight = 0;
  bool opengl = true;  // the graphics device presents into it
};

class MainWindow {
 public:
  using Procedure = std::function<void(const WindowMessage&)>;
  // Sees every SDL event before it is translated (the input devices).
  using EventObserver = std::function<void(const SDL_Event&)>;

  MainWindow();
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Main thread. layout is read by the hit test for the window's life.
  // E_FAIL when SDL or the window cannot be made.
  HRESULT Create(const WindowOptions& options, const HitTestLayout* layout, Procedure procedure);
  void SetEventObserver(EventObserver observer) { observer_ = std::move(observer); }
  // Shows one box (UTF-8 texts) and returns when it was closed.
  using MessageBoxShower = std::function<void(const std::string& text, const std::string& title)>;
  // Replaces how a message box is shown (tests); before Create.
  void SetMessageBoxShower(MessageBoxShower shower) { shower_ = std::move(shower); }

  // Any thread. False once the window is closed or before it exists.
  bool Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Any thread; returns when the box was closed (at once when the window is
  // closing). Before the window exists the box has no owner. UTF-8 texts.
  // The text goes to standard error too, and only there without a display.
  void ShowMessageBox(const std::string& text, const std::string& title);
  // Any thread: runs call on the window's thread and waits for it (at once
  // on that thread, or before the window exists). False when the window was
  // closing and the call did not run.
  bool CallOnWindowThread(const std::function<void()>& call);

  // Window thread: handles events until Quit; returns the quit code.
  int Run();
  // Window thread: waits up to waitMs for events and handles all that came.
  // False once Quit was called.
  bool Pump(int waitMs);
  void Quit(int exitCode);
  // Window thread: refuses further posts and calls; returns the
  // posted messages that were never handled.
  std::vector<WindowMessage> Close();

  bool IsWindowThread() const { return std::this_thread::get_id() == thread_; }
  SDL_Window* Handle() const { return window_; }
  void ClientSize(int32_t& width, int32_t& height) const;
  // Window thread: the size of the usable area (without panels and docks) of
  // the display the window is on; false when there is no window or display.
  bool UsableScreenSize(int32_t& width, int32_t& height) const;

  // Window thread.
  void Raise();
  void Minimise();
  void Maximise();
  void Restore();
  void Flash();
  void CentreWithSize(int32_t width, int32_t height);
  void SetClientSize(int32_t width, int32_t height);
  // The smallest size the user can drag the window to; zero: no limit.
  void SetMinimumSize(int32_t width, int32_t height);
  void CaptureMouse(bool capture);
  // Puts the pointer at a point of the client area (a point off it is
  // ignored); the next move of the mouse starts from there.
  void MovePointer(int32_t x, int32_t y);
  CursorTable& Cursors() { return cursors_; }
  void Hide();

 private:
  static SDL_HitTestResult OnHitTest(SDL_Window* window, const SDL_Point* point, void* data);
  void Dispatch(const SDL_Event& event);
  // At this copy's slot's place on its display (window_place.h); centred
  // when the display tells no usable area.
  void PlaceInSlot(int32_t width, int32_t height);
  void ShowBox(const std::string& text, const std::string& title);

  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  std::thread::id thread_;
  const HitTestLayout* layout_ = nullptr;
  Procedure procedure_;
  EventObserver observer_;
  MessageBoxShower shower_;
  WindowThreadCalls calls_;
  EventTranslator translator_;
  CursorTable cursors_;
  WindowSlot slot_;
  uint32_t postedType_ = 0;  // the SDL user event that carries posted messages
  std::mutex postMutex_;
  bool postable_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace platform::window
