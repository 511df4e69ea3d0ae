#include "platform/window/main_window.h"

#include <cstdio>

#include "platform/window/message_box_state.h"
#include "platform/window/pointer_buttons.h"
#include "platform/window/window_place.h"

namespace platform::window {

namespace {

constexpr int kRunWaitMs = 100;

}  // namespace

MainWindow::MainWindow() : calls_([this] { Post(WM_NULL, 0, 0); }) {}

MainWindow::~MainWindow() {
  cursors_.Clear();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HRESULT MainWindow::Create(const WindowOptions& options, const HitTestLayout* layout, Procedure procedure) {
  if (window_ != nullptr) return E_FAIL;
  // The click that brings the window to the front is a click like any
  // other: SDL would drop it (on X11, a press just after the focus came).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return E_FAIL;
  videoStarted_ = true;
  thread_ = std::this_thread::get_id();
  layout_ = layout;
  procedure_ = std::move(procedure);
  postedType_ = SDL_RegisterEvents(1);
  if (postedType_ == static_cast<uint32_t>(-1)) return E_FAIL;

  uint32_t flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (options.opengl) flags |= SDL_WINDOW_OPENGL;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (window_ == nullptr) return E_FAIL;
  PlaceInSlot(options.width, options.height);
  SetMinimumSize(options.minWidth, options.minHeight);
  // Not every video driver can hit-test (the offscreen one cannot); the
  // window then simply has no drag or resize areas.
  if (layout_ != nullptr) SDL_SetWindowHitTest(window_, &MainWindow::OnHitTest, this);

  int32_t x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  translator_.SetClientOrigin(x, y);
  translator_.SetClientSize(width, height);
  std::lock_guard lock(postMutex_);
  postable_ = true;
  return S_OK;
}

SDL_HitTestResult MainWindow::OnHitTest(SDL_Window* window, const SDL_Point* point, void* data) {
  const auto* self = static_cast<MainWindow*>(data);
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const HitArea area = HitTest(self->layout_->Values(), point->x, point->y, width, height);
  // SDL asks at a press as it reads it, which may be after the release when
  // this thread was busy. A move or resize handed to the window manager for
  // a button already up never ends: the manager keeps the pointer and the
  // keys until the next click anywhere, which it takes for itself (openbox
  // does). Such a press is an ordinary click.
  if (area != kHitClient && !LeftButtonHeldNow(window)) return SDL_HITTEST_NORMAL;
  return ToSdlHitTest(area);
}

bool MainWindow::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(postMutex_);
  if (!postable_) return false;
  SDL_Event event{};
  event.type = postedType_;
  event.user.code = static_cast<int32_t>(message);
  event.user.data1 = reinterpret_cast<void*>(wParam);
  event.user.data2 = reinterpret_cast<void*>(lParam);
  return SDL_PushEvent(&event) == 1;
}

void MainWindow::ShowMessageBox(const std::string& text, const std::string& title) {
  // Before the window exists the box has no owner and any thread shows it.
  CallOnWindowThread([&] { ShowBox(text, title); });
}

bool MainWindow::CallOnWindowThread(const std::function<void()>& call) {
  if (window_ == nullptr || IsWindowThread()) {
    call();
    return true;
  }
  return calls_.CallAndWait(call);
}

void MainWindow::ShowBox(const std::string& text, const std::string& title) {
  if (shower_) {
    shower_(text, title);
    return;
  }
  // Standard error first: it reaches a terminal or a log whether or not a
  // box can be shown (without a display SDL may report a box it never showed).
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  if (!DisplayAvailable()) return;
  MessageBoxUp up;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
}

int MainWindow::Run() {
  while (Pump(kRunWaitMs)) {
  }
  return exitCode_;
}

bool MainWindow::Pump(int waitMs) {
  if (quit_) return false;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, waitMs) == 0) return !quit_;
  Dispatch(event);
  while (!quit_ && SDL_PollEvent(&event) != 0) Dispatch(event);
  return !quit_;
}

void MainWindow::Dispatch(const SDL_Event& event) {
  if (event.type == postedType_) {
    const WindowMessage message{static_cast<uint32_t>(event.user.code),
                                reinterpret_cast<uintptr_t>(event.user.data1),
                                reinterpret_cast<intptr_t>(event.user.data2)};
    if (message.message == WM_NULL) {
      calls_.RunPending();
    } else if (procedure_) {
      procedure_(message);
    }
    return;
  }
  if (observer_) observer_(event);
  // A list of this call's own keeps the walk safe should the procedure pump again.
  std::vector<WindowMessage> messages;
  translator_.Translate(event, messages);
  for (const WindowMessage& message : messages) {
    if (procedure_) procedure_(message);
  }
}

void MainWindow::Quit(int exitCode) {
  quit_ = true;
  exitCode_ = exitCode;
}

std::vector<WindowMessage> MainWindow::Close() {
  {
    std::lock_guard lock(postMutex_);
    postable_ = false;
  }
  calls_.Close();
  std::vector<WindowMessage> left;
  if (postedType_ == 0 || postedType_ == static_cast<uint32_t>(-1)) return left;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, postedType_, postedType_) == 1) {
    const auto message = static_cast<uint32_t>(event.user.code);
    if (message == WM_NULL) continue;
    left.push_back({message, reinterpret_cast<uintptr_t>(event.user.data1),
                    reinterpret_cast<intptr_t>(event.user.data2)});
  }
  return left;
}

void MainWindow::ClientSize(int32_t& width, int32_t& height) const {
  width = height = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
}

void MainWindow::Raise() {
  if (window_ != nullptr) SDL_RaiseWindow(window_);
}
void MainWindow::Minimise() {
  if (window_ != nullptr) SDL_MinimizeWindow(window_);
}
void MainWindow::Maximise() {
  if (window_ != nullptr) SDL_MaximizeWindow(window_);
}
void MainWindow::Restore() {
  if (window_ != nullptr) SDL_RestoreWindow(window_);
}
void MainWindow::Flash() {
  if (window_ != nullptr) SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}
bool MainWindow::UsableScreenSize(int32_t& width, int32_t& height) const {
  width = height = 0;
  if (window_ == nullptr) return false;
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    return false;
  }
  width = bounds.w;
  height = bounds.h;
  return true;
}

void MainWindow::CentreWithSize(int32_t width, int32_t height) {
  if (window_ == nullptr) return;
  SDL_SetWindowSize(window_, width, height);
  PlaceInSlot(width, height);
}

void MainWindow::PlaceInSlot(int32_t width, int32_t height) {
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  const WindowPlace place =
      PlaceForSlot(slot_.Index(), {bounds.x, bounds.y, bounds.w, bounds.h}, width, height);
  SDL_SetWindowPosition(window_, place.x, place.y);
}
void MainWindow::SetClientSize(int32_t width, int32_t height) {
  if (window_ != nullptr) SDL_SetWindowSize(window_, width, height);
}
void MainWindow::SetMinimumSize(int32_t width, int32_t height) {
  if (window_ != nullptr && width > 0 && height > 0) SDL_SetWindowMinimumSize(window_, width, height);
}
void MainWindow::CaptureMouse(bool capture) {
  SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}
void MainWindow::MovePointer(int32_t x, int32_t y) {
  if (window_ == nullptr) return;
  // Only within the window: a point off it would take the pointer away
  // from the program.
  int32_t width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  SDL_WarpMouseInWindow(window_, x, y);
}
void MainWindow::Hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
}

}  // namespace platform::window
