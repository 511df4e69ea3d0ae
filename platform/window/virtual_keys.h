// Windows virtual-key codes of the keys, by position (a US layout), as key
// messages carry them in wParam.
#pragma once
#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace platform::window {

inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_F10 = 0x79;

// 0 for a key without a virtual-key code.
uint32_t VirtualKeyFromScancode(SDL_Scancode scancode);

}  // namespace platform::window
