// Turns the window's SDL events into buffered keyboard and mouse records
// (DirectInput key codes, mouse offsets) and keeps what the game thread needs
// to know about the window: the client size and the focus. Fed on the
// window's thread, read on the game thread.
#pragma once
#include <SDL2/SDL_events.h>

#include <atomic>

#include "platform/input/buffered_device.h"

namespace platform::input {

class InputFeed {
 public:
  // Records what the event means for the two devices; other events are ignored.
  void HandleEvent(const SDL_Event& event);

  BufferedDevice& Keyboard() { return keyboard_; }
  BufferedDevice& Mouse() { return mouse_; }

  void SetClientSize(int width, int height);
  int ClientWidth() const { return clientWidth_.load(std::memory_order_acquire); }
  int ClientHeight() const { return clientHeight_.load(std::memory_order_acquire); }
  void SetForeground(bool foreground);

 private:
  void PushMouse(uint32_t offset, int32_t data, uint32_t timeStamp, int32_t x, int32_t y);

  BufferedDevice keyboard_;
  BufferedDevice mouse_;
  std::atomic<int> clientWidth_{0};
  std::atomic<int> clientHeight_{0};
  uint32_t sequence_ = 0;  // window thread only
};

}  // namespace platform::input
