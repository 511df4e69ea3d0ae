/*
 * Builds, at compile time, one table indexed by SDL scancode that holds each key's DirectInput
 * code, and KeyCodeFromScancode reads it. The table starts zeroed, so any scancode not set below
 * yields 0, which the input feed drops.
 */
#include "platform/input/key_codes.h"

#include <array>

namespace platform::input {

namespace {

using Table = std::array<uint8_t, SDL_NUM_SCANCODES>;

constexpr Table BuildTable() {
  Table t{};
  // Letters: SDL orders them alphabetically, the keyboard by rows.
  constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // SDL's letter scancodes run consecutively from A, so letters[i] is the code for the i-th letter
  // of the alphabet, not of a keyboard row.
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letters[i];
  // SDL numbers the digit keys 1 to 9 then 0, matching consecutive codes: the 1 key gets 0x02 and
  // the 0 key, at i = 9, gets 0x0B.
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(0x02 + i);  // 1..9, 0
  t[SDL_SCANCODE_RETURN] = 0x1C;
  t[SDL_SCANCODE_ESCAPE] = 0x01;
  t[SDL_SCANCODE_BACKSPACE] = 0x0E;
  t[SDL_SCANCODE_TAB] = 0x0F;
  t[SDL_SCANCODE_SPACE] = 0x39;
  t[SDL_SCANCODE_MINUS] = 0x0C;
  t[SDL_SCANCODE_EQUALS] = 0x0D;
  t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
  t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
  t[SDL_SCANCODE_BACKSLASH] = 0x2B;
  // Two scancodes share this code, so their records cannot be told apart.
  t[SDL_SCANCODE_NONUSHASH] = 0x2B;  // the same key position on ISO keyboards
  t[SDL_SCANCODE_SEMICOLON] = 0x27;
  t[SDL_SCANCODE_APOSTROPHE] = 0x28;
  t[SDL_SCANCODE_GRAVE] = 0x29;
  t[SDL_SCANCODE_COMMA] = 0x33;
  t[SDL_SCANCODE_PERIOD] = 0x34;
  t[SDL_SCANCODE_SLASH] = 0x35;
  t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
  // F10, at i = 9, gets 0x44; F11 and F12 do not follow on and are set one by one.
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x3B + i);
  t[SDL_SCANCODE_F11] = 0x57;
  t[SDL_SCANCODE_F12] = 0x58;
  t[SDL_SCANCODE_F13] = 0x64;
  t[SDL_SCANCODE_F14] = 0x65;
  t[SDL_SCANCODE_F15] = 0x66;
  t[SDL_SCANCODE_PRINTSCREEN] = 0xB7;
  t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
  t[SDL_SCANCODE_PAUSE] = 0xC5;
  t[SDL_SCANCODE_INSERT] = 0xD2;
  t[SDL_SCANCODE_HOME] = 0xC7;
  t[SDL_SCANCODE_PAGEUP] = 0xC9;
  t[SDL_SCANCODE_DELETE] = 0xD3;
  t[SDL_SCANCODE_END] = 0xCF;
  t[SDL_SCANCODE_PAGEDOWN] = 0xD1;
  t[SDL_SCANCODE_RIGHT] = 0xCD;
  t[SDL_SCANCODE_LEFT] = 0xCB;
  t[SDL_SCANCODE_DOWN] = 0xD0;
  t[SDL_SCANCODE_UP] = 0xC8;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
  t[SDL_SCANCODE_KP_DIVIDE] = 0xB5;
  t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
  t[SDL_SCANCODE_KP_MINUS] = 0x4A;
  t[SDL_SCANCODE_KP_PLUS] = 0x4E;
  t[SDL_SCANCODE_KP_ENTER] = 0x9C;
  constexpr uint8_t keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};  // 1..9, 0
  // SDL's keypad digits also run 1 to 9 then 0, so keypad lists the codes in that order.
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_KP_1 + i] = keypad[i];
  t[SDL_SCANCODE_KP_PERIOD] = 0x53;
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
  t[SDL_SCANCODE_APPLICATION] = 0xDD;
  t[SDL_SCANCODE_POWER] = 0xDE;
  t[SDL_SCANCODE_KP_EQUALS] = 0x8D;
  t[SDL_SCANCODE_STOP] = 0x95;
  t[SDL_SCANCODE_MUTE] = 0xA0;
  t[SDL_SCANCODE_VOLUMEUP] = 0xB0;
  t[SDL_SCANCODE_VOLUMEDOWN] = 0xAE;
  t[SDL_SCANCODE_KP_COMMA] = 0xB3;
  t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;  // Ro
  t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;  // Katakana/Hiragana
  t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;  // Yen
  t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;  // Henkan
  t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;  // Muhenkan
  t[SDL_SCANCODE_LCTRL] = 0x1D;
  t[SDL_SCANCODE_LSHIFT] = 0x2A;
  t[SDL_SCANCODE_LALT] = 0x38;
  t[SDL_SCANCODE_LGUI] = 0xDB;
  t[SDL_SCANCODE_RCTRL] = 0x9D;
  t[SDL_SCANCODE_RSHIFT] = 0x36;
  t[SDL_SCANCODE_RALT] = 0xB8;
  t[SDL_SCANCODE_RGUI] = 0xDC;
  t[SDL_SCANCODE_AUDIONEXT] = 0x99;
  t[SDL_SCANCODE_AUDIOPREV] = 0x90;
  t[SDL_SCANCODE_AUDIOSTOP] = 0xA4;
  t[SDL_SCANCODE_AUDIOPLAY] = 0xA2;
  // Same code as SDL_SCANCODE_MUTE, so both keys give the same record.
  t[SDL_SCANCODE_AUDIOMUTE] = 0xA0;
  t[SDL_SCANCODE_MEDIASELECT] = 0xED;
  t[SDL_SCANCODE_MAIL] = 0xEC;
  t[SDL_SCANCODE_CALCULATOR] = 0xA1;
  t[SDL_SCANCODE_COMPUTER] = 0xEB;
  t[SDL_SCANCODE_AC_SEARCH] = 0xE5;
  t[SDL_SCANCODE_AC_HOME] = 0xB2;
  t[SDL_SCANCODE_AC_BACK] = 0xEA;
  t[SDL_SCANCODE_AC_FORWARD] = 0xE9;
  t[SDL_SCANCODE_AC_STOP] = 0xE8;
  t[SDL_SCANCODE_AC_REFRESH] = 0xE7;
  t[SDL_SCANCODE_AC_BOOKMARKS] = 0xE6;
  t[SDL_SCANCODE_SLEEP] = 0xDF;
  return t;
}

// constexpr makes the table a compile-time constant, with no start-up work or initialisation order
// to manage.
constexpr Table kTable = BuildTable();

}  // namespace

uint8_t KeyCodeFromScancode(SDL_Scancode scancode) {
  // Out-of-range scancodes return 0, as an unmapped key does, instead of indexing past the table.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return kTable[scancode];
}

}  // namespace platform::input
