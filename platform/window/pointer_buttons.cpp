#include "platform/window/pointer_buttons.h"

// Last: it brings Xlib's macros along.
#include <SDL2/SDL_syswm.h>

namespace platform::window {

bool LeftButtonHeldNow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return true;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  // False only tells that the pointer is on another screen; the buttons'
  // state comes back either way.
  XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y, &mask);
  return (mask & Button1Mask) != 0;
#else
  (void)window;
  return true;
#endif
}

}  // namespace platform::window
