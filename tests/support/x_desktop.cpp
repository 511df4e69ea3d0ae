/*
 * Drives an X display for desktop tests, with Xlib hidden in a State that holds the connection and
 * at most one extra window. Reads of the screen use that connection: the window manager property,
 * a window's origin and the pointer position. Input goes out as xdotool commands run by the shell
 * with DISPLAY set to the name given at construction. Moves are confirmed by polling the server
 * through Until. The methods that use the connection return false or a zero point when the display
 * did not open, while Click and Type only run xdotool.
 */
#include "tests/support/x_desktop.h"

#include <chrono>
#include <cstdlib>
#include <thread>

// Last: Xlib's macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orv::test {

namespace {

// Upper bound for every Until wait; WaitForWindowManager and MovePointer give up after it.
constexpr auto kPatience = std::chrono::seconds(60);
// Polling interval: roughly 12000 checks fit in kPatience (60 s / 5 ms).
constexpr auto kLookAgain = std::chrono::milliseconds(5);

// Asks until the answer comes or patience runs out.
template <typename Condition>
bool Until(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    // Tested only after the condition fails, so the condition always runs at least once.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(kLookAgain);
  }
  return true;
}

}  // namespace

// The field other stays 0 until OpenOtherWindow creates a window; the destructor uses that to
// decide whether to destroy it.
struct XDesktop::State {
  Display* display = nullptr;
  Window other = 0;
};

XDesktop::XDesktop(const std::string& display) : state_(std::make_unique<State>()), display_(display) {
  // With an empty name, display stays null, Connected() is false and the Xlib-based methods return
  // early.
  if (!display.empty()) state_->display = XOpenDisplay(display.c_str());
}

XDesktop::~XDesktop() {
  if (state_->display == nullptr) return;
  // The window is destroyed while the connection it belongs to is still open.
  if (state_->other != 0) XDestroyWindow(state_->display, state_->other);
  XCloseDisplay(state_->display);
}

bool XDesktop::Connected() const {
  return state_->display != nullptr;
}

bool XDesktop::WaitForWindowManager() {
  Display* display = state_->display;
  if (display == nullptr) return false;
  // With only_if_exists set to False, the atom is created if needed, so the lookup works even
  // before any window manager has started.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  return Until([&] {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit item of type WINDOW on the root window; count becomes 1 once a window
    // manager has set the property.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    const bool named = status == Success && count == 1;
    // Freed on each poll, whatever the status.
    if (data != nullptr) XFree(data);
    return named;
  });
}

ScreenPoint XDesktop::OpenOtherWindow(int width, int height) {
  Display* display = state_->display;
  if (display == nullptr) return {};
  const int screen = DefaultScreen(display);
  // Places the window 20 pixels in from the bottom-right corner, e.g. a 1024x768 screen and a
  // 200x100 window give x = 804, y = 648.
  const int x = DisplayWidth(display, screen) - width - 20, y = DisplayHeight(display, screen) - height - 20;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  state_->other = window;
  XStoreName(display, window, "other program");
  XSizeHints hints{};
  // USPosition and USSize ask the window manager to keep this place and size.
  hints.flags = USPosition | USSize;
  hints.x = x, hints.y = y, hints.width = width, hints.height = height;
  XSetWMNormalHints(display, window, &hints);
  // Selected before mapping so the MapNotify cannot be missed.
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  XEvent event{};
  // Blocks with no time limit until MapNotify arrives, skipping other structure events.
  do XWindowEvent(display, window, StructureNotifyMask, &event);
  while (event.type != MapNotify);
  ScreenPoint origin;
  // Read after mapping, since the window manager may have moved the window; e.g. an origin of
  // (804, 648) with 200x100 gives (904, 698).
  if (!WindowOrigin(window, origin)) return {};
  return {origin.x + width / 2, origin.y + height / 2};
}

bool XDesktop::WindowOrigin(uint64_t window, ScreenPoint& origin) {
  Display* display = state_->display;
  if (display == nullptr) return false;
  Window child = 0;
  return XTranslateCoordinates(display, static_cast<Window>(window), DefaultRootWindow(display), 0, 0,
                               &origin.x, &origin.y, &child) != 0;
}

bool XDesktop::MovePointer(ScreenPoint to) {
  Display* display = state_->display;
  // The pointer is polled until the server reports exactly this point.
  if (display == nullptr || !Run("mousemove " + std::to_string(to.x) + " " + std::to_string(to.y)))
    return false;
  return Until([&] {
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return x == to.x && y == to.y;
  });
}

bool XDesktop::Click() {
  // Button 1 at the pointer's current place, so MovePointer comes first.
  return Run("click 1");
}

bool XDesktop::Type(const std::string& text) {
  return Run("type --delay 30 '" + text + "'");
}

bool XDesktop::Run(const std::string& xdotoolArguments) {
  const std::string command = "DISPLAY=" + display_ + " xdotool " + xdotoolArguments + " >/dev/null 2>&1";
  // Only xdotool's exit status counts, because its output is discarded.
  return std::system(command.c_str()) == 0;
}

}  // namespace orv::test
