// On a real X server (Xvfb, Mesa's software driver) a window that grows while
// its device lives: after the device's reset to the new size, the whole
// window shows the frame, not the corner the window had before.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/gl_window.h"
#include "tests/support/virtual_display.h"

// Last: Xlib's macros (None, Bool, ...) would clash with the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace gfx = platform::gfx;

// The colour the X server shows at (x, y) of the window, 0xRRGGBB.
uint32_t PixelOnServer(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xDEADBEEFu;
  const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixel;
}

TEST(GlWindowResize, AGrownWindowShowsTheWholeFrameAfterTheReset) {
  orv::test::VirtualDisplay server;
  ASSERT_TRUE(server.Running()) << "Xvfb (package xvfb) is needed";
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  orv::test::GlWindow window;
  ASSERT_TRUE(window.Open("resize", 160, 120, false));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window.window(), &info));
  Display* display = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(display, nullptr);
  const Window id = info.info.x11.window;

  // A frame at the first size (the login screen's), then the window grows
  // (as the main window does on its own thread) and the device follows with
  // a reset to the new size.
  ASSERT_EQ(window.device()->Clear(0, nullptr, gfx::kClearTarget, 0xFF0000FFu, 1.0f, 0), S_OK);
  ASSERT_EQ(window.device()->Present(), S_OK);
  SDL_SetWindowSize(window.window(), 400, 300);
  XWindowAttributes attributes{};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    SDL_PumpEvents();
    XGetWindowAttributes(display, id, &attributes);
  } while (attributes.width != 400 && std::chrono::steady_clock::now() < until);
  ASSERT_EQ(attributes.width, 400);
  gfx::PresentParameters p;
  p.backBufferWidth = 400;
  p.backBufferHeight = 300;
  p.enableAutoDepthStencil = false;
  ASSERT_EQ(window.device()->Reset(p), S_OK);
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_EQ(window.device()->Clear(0, nullptr, gfx::kClearTarget, 0xFFFF0000u, 1.0f, 0), S_OK);
    ASSERT_EQ(window.device()->Present(), S_OK);
  }
  XSync(display, False);
  EXPECT_EQ(PixelOnServer(display, id, 10, 10), 0xFF0000u) << "top left";
  EXPECT_EQ(PixelOnServer(display, id, 390, 290), 0xFF0000u) << "bottom right, outside the old size";
  XCloseDisplay(display);
}

}  // namespace
