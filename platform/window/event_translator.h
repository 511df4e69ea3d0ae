// Turns the main window's SDL events into the window messages a Windows
// window procedure would have received, with their wParam/lParam packing:
// keys (virtual-key code, scan code and transition bits), one WM_CHAR per
// UTF-16 unit of typed text (two for a character outside the BMP) and the
// control characters the keyboard produces, mouse moves and clicks with the
// buttons and modifiers held, double clicks, the wheel, activation, size
// changes and the request to close. Window thread only.
#pragma once
#include <SDL2/SDL_events.h>

#include <vector>

#include "platform/window/win_messages.h"

namespace platform::window {

class EventTranslator {
 public:
  // Appends the messages the event means, in order; other events add nothing.
  void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

  // Where the client area's top-left corner is on the screen (the wheel
  // message carries screen coordinates), and its size.
  void SetClientOrigin(int32_t x, int32_t y);
  void SetClientSize(int32_t width, int32_t height);

 private:
  void TranslateKey(const SDL_KeyboardEvent& key, bool down, std::vector<WindowMessage>& out);
  void TranslateButton(const SDL_MouseButtonEvent& button, bool down, std::vector<WindowMessage>& out);
  void TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<WindowMessage>& out);
  uintptr_t ModifierFlags() const;

  uint16_t modifiers_ = 0;  // SDL key modifiers last reported
  uintptr_t buttons_ = 0;   // MK_ button flags held
  bool maximised_ = false;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace platform::window
