// A person at the keyboard and mouse, as the SDL events their hands make: key
// presses with the modifiers held through it (Shift and Ctrl go down and up
// as keys of their own), typed text, moves, clicks and wheel notches. Each
// event goes to the sink: SDL's queue for a whole client, or the window's
// translator in a test of the UI alone.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace orv::test {

class SdlUser {
 public:
  using Sink = std::function<void(const SDL_Event&)>;

  explicit SdlUser(Sink sink, Uint32 windowId = 0) : sink_(std::move(sink)), windowId_(windowId) {}

  // The sink that puts events on SDL's own queue, for a window's thread to take.
  static Sink Queue() {
    return [](const SDL_Event& event) {
      SDL_Event copy = event;
      ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    };
  }

  void Key(SDL_Scancode code, bool down) {
    const Uint16 flag = code == SDL_SCANCODE_LSHIFT  ? KMOD_LSHIFT
                        : code == SDL_SCANCODE_LCTRL ? KMOD_LCTRL
                                                     : 0;
    mods_ = down ? (mods_ | flag) : (mods_ & ~flag);
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId_;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.keysym.mod = mods_;
    sink_(event);
  }
  void Press(SDL_Scancode code, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Key(code, true);
      Key(code, false);
    }
  }
  // The modifier held over the presses, as fingers do it.
  void Holding(SDL_Scancode modifier, SDL_Scancode code, int times = 1) {
    Key(modifier, true);
    Press(code, times);
    Key(modifier, false);
  }
  void Type(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId_;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
    sink_(event);
  }
  // A move reports how far it went since the last one, as a real mouse does
  // (the game's buffered mouse sees only that).
  void Move(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId_;
    event.motion.state = held_;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = x - x_;
    event.motion.yrel = y - y_;
    x_ = x, y_ = y;
    sink_(event);
  }
  void Button(bool down, int32_t x, int32_t y, Uint8 button = SDL_BUTTON_LEFT) {
    held_ = down ? (held_ | SDL_BUTTON(button)) : (held_ & ~SDL_BUTTON(button));
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId_;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    sink_(event);
  }
  // The mouse onto the point, the left button down and up there.
  void Click(int32_t x, int32_t y) {
    Move(x, y);
    Button(true, x, y);
    Button(false, x, y);
  }
  void Wheel(int32_t x, int32_t y, int32_t notches) {
    Move(x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId_;
    event.wheel.y = notches;
    event.wheel.preciseY = static_cast<float>(notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    sink_(event);
  }

 private:
  Sink sink_;
  Uint32 windowId_;
  Uint16 mods_ = 0;
  Uint32 held_ = 0;  // the buttons down, as SDL's button mask
  int32_t x_ = 0, y_ = 0;
};

}  // namespace orv::test
