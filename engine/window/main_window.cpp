/*
 * Runs the game's SDL window on the main thread. Create sizes the window from the game's device
 * and installs Procedure as its message handler. Other threads call Post, Flash, CentreWithSize
 * and the cursor methods, which queue commands that Procedure carries out on the window thread.
 * Input is forwarded to the game thread, and dialog requests are answered to it through Answer.
 * Destroy sets destroyed_, closes the queue, stops the game thread and ends the loop, in that
 * order.
 */
#include "engine/window/main_window.h"

#include "engine/frame/base_game.h"
#include "engine/window/dialog_requests.h"
#include "platform/dialog/zenity_provider.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/text/codepage.h"

namespace VL3D::Game {

namespace win = platform::window;

namespace {

// Used when there is no device or when it reports a width or height that is not positive.
constexpr int32_t kDefaultWidth = 900;
constexpr int32_t kDefaultHeight = 620;

// Input messages that the game thread receives unchanged; the mouse-button messages in this list
// are caught earlier in Procedure, which captures the mouse and then forwards them.
bool IsForwarded(uint32_t message) {
  switch (message) {
    case win::WM_ACTIVATE:
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

// When no provider is given, the window owns a zenity provider, so dialogs_ is never null after
// construction.
CVLMainWindow::CVLMainWindow(platform::input::InputFeed* feed, platform::dialog::IDialogProvider* dialogs)
    : feed_(feed), dialogs_(dialogs) {
  if (dialogs_ == nullptr) {
    ownDialogs_ = std::make_unique<platform::dialog::ZenityProvider>();
    dialogs_ = ownDialogs_.get();
  }
}

CVLMainWindow::~CVLMainWindow() {
  CloseWindow();
}

HRESULT CVLMainWindow::Create(CVLBaseGame& game) {
  game_ = &game;
  win::WindowOptions options;
  options.title = platform::text::Utf16ToUtf8(game.Title());
  IGameDevice* device = game.Subsystems().device;
  if (device != nullptr) device->GetWindowSize(options.width, options.height);
  // Both sides are replaced together: a device reporting 0x620 gives a 900x620 window, not 900x620
  // built from one default and one reported value.
  if (options.width <= 0 || options.height <= 0) {
    options.width = kDefaultWidth;
    options.height = kDefaultHeight;
  }
  game.GetMinWindowSize(options.minWidth, options.minHeight);
  platform::gfx::PrepareWindowAttributes();
  // The window calls Procedure for each message on its own thread.
  const HRESULT hr = window_.Create(options, &layout_, [this](const win::WindowMessage& m) { Procedure(m); });
  if (Failed(hr)) return hr;
  // The feed starts with the current client size and then sees every raw SDL event, including
  // those that Procedure also handles.
  if (feed_ != nullptr) {
    int32_t width = 0, height = 0;
    window_.ClientSize(width, height);
    feed_->SetClientSize(width, height);
    window_.SetEventObserver([this](const SDL_Event& event) { feed_->HandleEvent(event); });
  }
  return S_OK;
}

bool CVLMainWindow::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return window_.Post(message, wParam, lParam);
}

void CVLMainWindow::ShowMessageBox(const char* text, const char* title) {
  // A null text or title becomes empty, and the GBK bytes are converted to UTF-8 for the window's
  // message box.
  const std::string textUtf8 = platform::text::GbkToUtf8(text != nullptr ? text : "");
  const std::string titleUtf8 = platform::text::GbkToUtf8(title != nullptr ? title : "");
  window_.ShowMessageBox(textUtf8, titleUtf8);
}

void CVLMainWindow::Flash() {
  Post(kCommandFlash, 0, 0);
}

bool CVLMainWindow::UsableScreenSize(int32_t& width, int32_t& height) {
  bool known = false;
  // The lambda writes into locals captured by reference; the result is read once
  // CallOnWindowThread has returned.
  window_.CallOnWindowThread([&] { known = window_.UsableScreenSize(width, height); });
  return known;
}

void CVLMainWindow::CentreWithSize(int32_t width, int32_t height) {
  Post(kCommandCentre, static_cast<uintptr_t>(width), height);
}

void CVLMainWindow::FitClientSize(int32_t width, int32_t height) {
  Post(kCommandFitClient, static_cast<uintptr_t>(width), height);
}

bool CVLMainWindow::LoadSystemCursor(int32_t type, SDL_SystemCursor cursor) {
  bool made = false;
  window_.CallOnWindowThread([&] {
    SDL_Cursor* created = SDL_CreateSystemCursor(cursor);
    // A null cursor is still handed to the table, so the type can hold no cursor, and the method
    // returns false.
    made = window_.Cursors().Set(type, created) && created != nullptr;
  });
  // The window is asked to show the cursor again only if the changed type is the one currently in
  // use.
  if (made && type == CursorType()) Post(kCommandApplyCursor, 0, 0);
  return made;
}

bool CVLMainWindow::LoadColorCursor(int32_t type, const uint32_t* argb, int32_t width, int32_t height,
                                    int32_t hotX, int32_t hotY) {
  if (argb == nullptr || width <= 0 || height <= 0) return false;
  bool made = false;
  window_.CallOnWindowThread([&] {
    // The pitch is four bytes per ARGB pixel, so a 32-pixel-wide image has a pitch of 128. The
    // surface is freed straight after the cursor is made.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_Cursor* created = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    made = window_.Cursors().Set(type, created) && created != nullptr;
  });
  if (made && type == CursorType()) Post(kCommandApplyCursor, 0, 0);
  return made;
}

void CVLMainWindow::SetCursorType(int32_t type) {
  // exchange returns the old type, so setting the type already in use (3 when it is 3) posts
  // nothing.
  if (cursorType_.exchange(type, std::memory_order_acq_rel) != type) Post(kCommandApplyCursor, 0, 0);
}

void CVLMainWindow::MovePointer(int32_t x, int32_t y) {
  // x travels as an unsigned 32-bit value; Procedure casts it back through uint32_t, so -5 becomes
  // 0xFFFFFFFB and then -5 again.
  Post(kCommandMovePointer, static_cast<uint32_t>(x), y);
}

int CVLMainWindow::RunMessageLoop() {
  return window_.Run();
}

bool CVLMainWindow::PumpMessages(int waitMs) {
  return window_.Pump(waitMs);
}

void CVLMainWindow::Procedure(const win::WindowMessage& message) {
  // Once the window is destroyed, late messages are not handled; a dialog request's heap type word
  // is still freed.
  if (destroyed_) {
    ReleaseDialogRequest(message.message, message.lParam);
    return;
  }
  switch (message.message) {
    case win::WM_CLOSE:
    case WMU_STOP:
      Destroy();
      return;
    case win::WM_SIZE:
      HandleSize(message);
      return;
    case win::WM_EXITSIZEMOVE:
      // The size is recorded only while the game runs, and the game's current minimum is applied
      // again after every drag or resize.
      if (game_->IsRunning()) RecordClientSize();
      ApplyMinimumSize();
      return;
    case win::WM_LBUTTONDOWN:
      // Capture keeps the button-up message coming even if the pointer leaves the window while the
      // button is held.
      window_.CaptureMouse(true);
      Forward(message);
      return;
    case win::WM_LBUTTONUP:
      window_.CaptureMouse(false);
      Forward(message);
      return;
    // wParam 0 to 3 selects raise, minimise, maximise or restore; any other value does nothing.
    case WMU_BROWSER_READY:
      if (message.wParam == 0) window_.Raise();
      if (message.wParam == 1) window_.Minimise();
      if (message.wParam == 2) window_.Maximise();
      if (message.wParam == 3) window_.Restore();
      return;
    case WMU_OPEN_FILE:
    case WMU_OPEN_FILES:
    case WMU_SAVE_FILE:
      // RunFileDialog frees the request's type word itself, and its answer reaches the game thread
      // through Answer.
      RunFileDialog(message.message, message.wParam, message.lParam, *dialogs_,
                    [this](uint32_t m, uintptr_t w, intptr_t l) { return Answer(m, w, l); });
      return;
    case WMU_SELECT_COLOR:
      RunColorDialog(static_cast<uint32_t>(message.wParam), *dialogs_,
                     [this](uint32_t m, uintptr_t w, intptr_t l) { return Answer(m, w, l); });
      return;
    case kCommandCentre:
      ApplyMinimumSize();
      window_.CentreWithSize(static_cast<int32_t>(message.wParam), static_cast<int32_t>(message.lParam));
      return;
    case kCommandFitClient:
      FitToBackBuffer(static_cast<int32_t>(message.wParam), static_cast<int32_t>(message.lParam));
      return;
    case kCommandFlash:
      window_.Flash();
      return;
    case kCommandApplyCursor:
      window_.Cursors().Apply(CursorType());
      return;
    case kCommandMovePointer:
      window_.MovePointer(static_cast<int32_t>(static_cast<uint32_t>(message.wParam)),
                          static_cast<int32_t>(message.lParam));
      return;
    default:
      if (IsForwarded(message.message)) Forward(message);
      return;
  }
}

void CVLMainWindow::HandleSize(const win::WindowMessage& message) {
  // Sizes are ignored until the game runs. Minimising turns the mouse off. Restoring from a
  // maximised state records the new client size before the maximised flag is cleared.
  if (!game_->IsRunning()) return;
  IGameInput* input = game_->Subsystems().input;
  switch (message.wParam) {
    case win::SIZE_MINIMIZED:
      game_->SetMinimised(true);
      if (input != nullptr) input->SetMouseEnabled(false);
      return;
    case win::SIZE_RESTORED:
      game_->SetMinimised(false);
      if (game_->IsMaximised()) {
        RecordClientSize();
        game_->SetMaximised(false);
      }
      if (input != nullptr) input->SetMouseEnabled(true);
      return;
    case win::SIZE_MAXIMIZED:
      game_->SetMinimised(false);
      game_->SetMaximised(true);
      RecordClientSize();
      return;
    default:
      return;
  }
}

// A fit asked for by an older reset is stale: while the user drags the
// border, each new size is recorded before the device catches up, and
// following the older size would fight the drag.
void CVLMainWindow::FitToBackBuffer(int32_t width, int32_t height) {
  IGameDevice* device = game_->Subsystems().device;
  int32_t recordedWidth = width, recordedHeight = height;
  if (device != nullptr) device->GetWindowSize(recordedWidth, recordedHeight);
  // When there is no device, the recorded size equals the request, so the fit goes ahead. A
  // request for 800x600 while 820x600 is recorded is dropped.
  if (recordedWidth != width || recordedHeight != height) return;
  int32_t clientWidth = 0, clientHeight = 0;
  window_.ClientSize(clientWidth, clientHeight);
  // The client area is resized only when it differs from the request, which avoids a needless
  // resize message.
  if (clientWidth != width || clientHeight != height) window_.SetClientSize(width, height);
}

// The game may change its minimum size at any time; the window asks for it
// whenever its size changes, as the system asks for the tracking limits.
void CVLMainWindow::ApplyMinimumSize() {
  int32_t width = 0, height = 0;
  game_->GetMinWindowSize(width, height);
  window_.SetMinimumSize(width, height);
}

void CVLMainWindow::RecordClientSize() {
  int32_t width = 0, height = 0;
  window_.ClientSize(width, height);
  game_->RecordWindowSize(width, height);
}

void CVLMainWindow::Forward(const win::WindowMessage& message) {
  // The message keeps its number, wParam and lParam, so the game thread unpacks it as it arrived.
  game_->PostThreadMessage(kGameThread, message.message, message.wParam, message.lParam);
}

// Answers go to the game thread only once it exists.
bool CVLMainWindow::Answer(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A default thread id means the game thread has not started. Returning false leaves the answer's
  // buffer with the caller to release.
  if (game_->ThreadId(kGameThread) == std::thread::id()) return false;
  return game_->PostThreadMessage(kGameThread, message, wParam, lParam);
}

// Refuses further posts and calls; frees the type words of dialog requests
// that were posted but never handled.
void CVLMainWindow::CloseWindow() {
  // Close returns the messages that were still queued; only dialog requests among them hold
  // anything to free.
  for (const win::WindowMessage& left : window_.Close()) ReleaseDialogRequest(left.message, left.lParam);
}

// The orderly end: no more posts or message boxes (a thread waiting for one
// is let go, so the game thread can end), then the game thread is stopped
// and the loop ends.
void CVLMainWindow::Destroy() {
  // destroyed_ is set first, so a message arriving during or after the close goes down the
  // release-only path in Procedure.
  destroyed_ = true;
  CloseWindow();
  game_->StopGameThread();
  window_.Hide();
  // Quit's 0 becomes the value that RunMessageLoop returns.
  window_.Quit(0);
}

}  // namespace VL3D::Game
