/*
 * Translates each SDL event into at most two records on the keyboard or mouse device, and forwards
 * focus and size changes. Both devices draw on one sequence counter, so their records can be
 * merged in order.
 */
#include "platform/input/input_feed.h"

#include "platform/input/key_codes.h"
#include "platform/input/wheel.h"

namespace platform::input {

void InputFeed::SetClientSize(int width, int height) {
  clientWidth_.store(width, std::memory_order_release);
  clientHeight_.store(height, std::memory_order_release);
}

void InputFeed::SetForeground(bool foreground) {
  keyboard_.SetForeground(foreground);
  mouse_.SetForeground(foreground);
}

void InputFeed::PushMouse(uint32_t offset, int32_t data, uint32_t timeStamp, int32_t x, int32_t y) {
  // Pre-increment makes the first sequence number 1.
  mouse_.Push(DeviceRecord{offset, data, timeStamp, ++sequence_, x, y});
}

void InputFeed::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Buffered data holds changes of state only: no auto-repeat.
      if (event.key.repeat) return;
      const uint8_t code = KeyCodeFromScancode(event.key.keysym.scancode);
      // Scancodes without a code are dropped rather than pushed as 0.
      if (code == 0) return;
      keyboard_.Push(DeviceRecord{code, event.type == SDL_KEYDOWN ? int32_t{kPressed} : 0,
                                  event.key.timestamp, ++sequence_, 0, 0});
      return;
    }
    case SDL_MOUSEMOTION: {
      const auto& m = event.motion;
      // Motion gives separate X and Y records with the same time and position; an axis that did
      // not move gives none.
      if (m.xrel != 0) PushMouse(kMouseOffsetX, m.xrel, m.timestamp, m.x, m.y);
      if (m.yrel != 0) PushMouse(kMouseOffsetY, m.yrel, m.timestamp, m.x, m.y);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto& b = event.button;
      uint32_t offset = 0;
      switch (b.button) {
        case SDL_BUTTON_LEFT:
          offset = kMouseOffsetButton0;
          break;
        case SDL_BUTTON_RIGHT:
          offset = kMouseOffsetButton1;
          break;
        case SDL_BUTTON_MIDDLE:
          offset = kMouseOffsetButton2;
          break;
        default:
          // Other buttons give no record.
          return;
      }
      PushMouse(offset, event.type == SDL_MOUSEBUTTONDOWN ? int32_t{kPressed} : 0, b.timestamp, b.x, b.y);
      return;
    }
    case SDL_MOUSEWHEEL: {
      const auto& w = event.wheel;
      const int32_t notches = WheelNotches(w);
      if (notches == 0) return;
      // Each notch counts 120, so two notches away give 240 and two towards give -240.
      PushMouse(kMouseOffsetZ, notches * kWheelDelta, w.timestamp, w.mouseX, w.mouseY);
      return;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetForeground(true);
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Marks each acquired device lost and empties its buffer.
          SetForeground(false);
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          SetClientSize(event.window.data1, event.window.data2);
          return;
        default:
          return;
      }
    default:
      return;
  }
}

}  // namespace platform::input
