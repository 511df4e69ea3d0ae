// A person's hands and eyes on an X display, for tests that drive a real
// desktop: the pointer moved and the button pressed through the X server's
// test extension (xdotool, as a device would), keys typed, another
// program's window to give the focus to, and where things are on the screen.
// Xlib stays behind this header (its macros clash with much else).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace orv::test {

struct ScreenPoint {
  int x = 0, y = 0;
};

class XDesktop {
 public:
  // An empty name: not connected (Connected() is false).
  explicit XDesktop(const std::string& display);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  bool Connected() const;
  // Until a window manager has taken the screen (it names itself on the
  // root window); false when none did within a minute.
  bool WaitForWindowManager();

  // A plain window of another program, at the screen's bottom-right
  // corner; the point to click to give it the focus.
  ScreenPoint OpenOtherWindow(int width, int height);
  // Where the window's client area begins on the screen.
  bool WindowOrigin(uint64_t window, ScreenPoint& origin);

  // What a hand does, through the X server's test extension. A move waits
  // until the server has the pointer there.
  bool MovePointer(ScreenPoint to);
  bool Click();
  bool Type(const std::string& text);

 private:
  bool Run(const std::string& xdotoolArguments);

  struct State;
  std::unique_ptr<State> state_;
  std::string display_;
};

}  // namespace orv::test
