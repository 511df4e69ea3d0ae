// DirectInput key codes (the keyboard's set-1 scan codes, 0x80 marking the
// extended keys) and the translation from SDL's scancodes.
#pragma once
#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace platform::input {

enum KeyCode : uint8_t {
  kKeyEscape = 0x01,
  kKey1 = 0x02,
  kKey0 = 0x0B,
  kKeyBack = 0x0E,
  kKeyTab = 0x0F,
  kKeyQ = 0x10,
  kKeyReturn = 0x1C,
  kKeyLeftControl = 0x1D,
  kKeyA = 0x1E,
  kKeyLeftShift = 0x2A,
  kKeyZ = 0x2C,
  kKeyRightShift = 0x36,
  kKeyLeftAlt = 0x38,
  kKeySpace = 0x39,
  kKeyF1 = 0x3B,
  kKeyF10 = 0x44,
  kKeyNumpad7 = 0x47,
  kKeyNumpad0 = 0x52,
  kKeyF11 = 0x57,
  kKeyF12 = 0x58,
  kKeyNumpadEnter = 0x9C,
  kKeyRightControl = 0x9D,
  kKeyDivide = 0xB5,
  kKeyRightAlt = 0xB8,
  kKeyHome = 0xC7,
  kKeyUp = 0xC8,
  kKeyLeft = 0xCB,
  kKeyRight = 0xCD,
  kKeyDown = 0xD0,
  kKeyDelete = 0xD3,
  kKeyLeftWindows = 0xDB,
};

// 0 for a scancode the keyboard data format has no code for.
uint8_t KeyCodeFromScancode(SDL_Scancode scancode);

}  // namespace platform::input
