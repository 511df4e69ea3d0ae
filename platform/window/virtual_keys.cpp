/*
 * Builds one lookup table from SDL scancode to key code at compile time and answers lookups from
 * it; any scancode never set here stays 0.
 */
#include "platform/window/virtual_keys.h"

#include <array>

namespace platform::window {

namespace {

using Table = std::array<uint8_t, SDL_NUM_SCANCODES>;

constexpr Table BuildTable() {
  Table t{};
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
  // SDL numbers the keys 1 to 9 before 0, unlike the characters, so 0 is set on its own; the
  // keypad digits further down are split the same way.
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
  t[SDL_SCANCODE_0] = '0';
  t[SDL_SCANCODE_RETURN] = VK_RETURN;
  t[SDL_SCANCODE_ESCAPE] = VK_ESCAPE;
  t[SDL_SCANCODE_BACKSPACE] = VK_BACK;
  t[SDL_SCANCODE_TAB] = VK_TAB;
  t[SDL_SCANCODE_SPACE] = VK_SPACE;
  t[SDL_SCANCODE_MINUS] = 0xBD;
  t[SDL_SCANCODE_EQUALS] = 0xBB;
  t[SDL_SCANCODE_LEFTBRACKET] = 0xDB;
  t[SDL_SCANCODE_RIGHTBRACKET] = 0xDD;
  t[SDL_SCANCODE_BACKSLASH] = 0xDC;
  // Two scancodes share one code here, as do the two mute keys further down.
  t[SDL_SCANCODE_NONUSHASH] = 0xDC;
  t[SDL_SCANCODE_SEMICOLON] = 0xBA;
  t[SDL_SCANCODE_APOSTROPHE] = 0xDE;
  t[SDL_SCANCODE_GRAVE] = 0xC0;
  t[SDL_SCANCODE_COMMA] = 0xBC;
  t[SDL_SCANCODE_PERIOD] = 0xBE;
  t[SDL_SCANCODE_SLASH] = 0xBF;
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0xE2;
  t[SDL_SCANCODE_CAPSLOCK] = 0x14;
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x70 + i);
  // SDL numbers F13 to F24 apart from F1 to F12, hence two loops, yet the codes run on: F12 gives
  // 0x7B and F13 gives 0x7C.
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(0x7C + i);
  t[SDL_SCANCODE_PRINTSCREEN] = 0x2C;
  t[SDL_SCANCODE_SCROLLLOCK] = 0x91;
  t[SDL_SCANCODE_PAUSE] = 0x13;
  t[SDL_SCANCODE_INSERT] = 0x2D;
  t[SDL_SCANCODE_HOME] = 0x24;
  t[SDL_SCANCODE_PAGEUP] = 0x21;
  t[SDL_SCANCODE_DELETE] = VK_DELETE;
  t[SDL_SCANCODE_END] = 0x23;
  t[SDL_SCANCODE_PAGEDOWN] = 0x22;
  t[SDL_SCANCODE_LEFT] = VK_LEFT;
  t[SDL_SCANCODE_UP] = 0x26;
  t[SDL_SCANCODE_RIGHT] = 0x27;
  t[SDL_SCANCODE_DOWN] = 0x28;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x90;
  t[SDL_SCANCODE_KP_DIVIDE] = 0x6F;
  t[SDL_SCANCODE_KP_MULTIPLY] = 0x6A;
  t[SDL_SCANCODE_KP_MINUS] = 0x6D;
  t[SDL_SCANCODE_KP_PLUS] = 0x6B;
  // Keypad Enter gives the same code as Return, and left and right Ctrl, Shift and Alt each give
  // one shared code, so which side was pressed is lost.
  t[SDL_SCANCODE_KP_ENTER] = VK_RETURN;
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_KP_1 + i] = static_cast<uint8_t>(0x61 + i);
  t[SDL_SCANCODE_KP_0] = 0x60;
  t[SDL_SCANCODE_KP_PERIOD] = 0x6E;
  t[SDL_SCANCODE_APPLICATION] = 0x5D;
  t[SDL_SCANCODE_LCTRL] = VK_CONTROL;
  t[SDL_SCANCODE_RCTRL] = VK_CONTROL;
  t[SDL_SCANCODE_LSHIFT] = VK_SHIFT;
  t[SDL_SCANCODE_RSHIFT] = VK_SHIFT;
  t[SDL_SCANCODE_LALT] = VK_MENU;
  t[SDL_SCANCODE_RALT] = VK_MENU;
  t[SDL_SCANCODE_LGUI] = 0x5B;
  t[SDL_SCANCODE_RGUI] = 0x5C;
  t[SDL_SCANCODE_MUTE] = 0xAD;
  t[SDL_SCANCODE_AUDIOMUTE] = 0xAD;
  t[SDL_SCANCODE_VOLUMEDOWN] = 0xAE;
  t[SDL_SCANCODE_VOLUMEUP] = 0xAF;
  t[SDL_SCANCODE_AUDIONEXT] = 0xB0;
  t[SDL_SCANCODE_AUDIOPREV] = 0xB1;
  t[SDL_SCANCODE_AUDIOSTOP] = 0xB2;
  t[SDL_SCANCODE_AUDIOPLAY] = 0xB3;
  t[SDL_SCANCODE_SLEEP] = 0x5F;
  return t;
}

constexpr Table kTable = BuildTable();

}  // namespace

uint32_t VirtualKeyFromScancode(SDL_Scancode scancode) {
  // The enum can carry any int, so a value outside the table gives 0 instead of reading past its
  // end.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return kTable[scancode];
}

}  // namespace platform::window
