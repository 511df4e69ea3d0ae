/*
 * Checks KeyCodeFromScancode, which turns SDL scancodes into one-byte key codes, with 0 for any
 * scancode it does not map. A table of spot values comes first. A sweep over every scancode then
 * checks that codes are unique apart from two allowed pairs and that at least 120 scancodes are
 * mapped. A last sweep checks that every key of a standard keyboard is reached.
 */
#include "platform/input/key_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using platform::input::KeyCodeFromScancode;

TEST(KeyCodes, ScancodesMapToTheKeyboardDataFormat) {
  // The extended keys carry their plain twin's code plus 0x80: Return 0x1C and keypad Enter 0x9C,
  // left Ctrl 0x1D and right 0x9D, left Alt 0x38 and right 0xB8.
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_P, 0x19},        {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_L, 0x26},      {SDL_SCANCODE_Z, 0x2C},        {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},    {SDL_SCANCODE_RCTRL, 0x9D},
      {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x36},   {SDL_SCANCODE_LALT, 0x38},
      {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_F1, 0x3B},       {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_KP_7, 0x47},
      {SDL_SCANCODE_KP_0, 0x52},   {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
      {SDL_SCANCODE_UP, 0xC8},     {SDL_SCANCODE_LEFT, 0xCB},     {SDL_SCANCODE_RIGHT, 0xCD},
      {SDL_SCANCODE_DOWN, 0xD0},   {SDL_SCANCODE_HOME, 0xC7},     {SDL_SCANCODE_PAGEDOWN, 0xD1},
      {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},     {SDL_SCANCODE_PRINTSCREEN, 0xB7},
      {SDL_SCANCODE_PAUSE, 0xC5},  {SDL_SCANCODE_GRAVE, 0x29},    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
      {SDL_SCANCODE_UNKNOWN, 0},   {SDL_SCANCODE_F24, 0},         {static_cast<SDL_Scancode>(-1), 0},
      {SDL_NUM_SCANCODES, 0},
  };
  for (const auto& [scancode, code] : cases) EXPECT_EQ(KeyCodeFromScancode(scancode), code) << scancode;
}

TEST(KeyCodes, NoTwoKeysShareACodeExceptTheSamePosition) {
  std::map<int, SDL_Scancode> seen;
  int mapped = 0;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    const int code = KeyCodeFromScancode(scancode);
    // 0 means unmapped, so it is the one code that many scancodes may share.
    if (code == 0) continue;
    ++mapped;
    // The ISO hash key sits where the backslash is; both mute keys are one key.
    if (scancode == SDL_SCANCODE_NONUSHASH || scancode == SDL_SCANCODE_AUDIOMUTE) continue;
    // emplace returns false when the code was already seen, and it then points at the scancode
    // that holds it.
    auto [it, fresh] = seen.emplace(code, scancode);
    EXPECT_TRUE(fresh) << "code " << code << " for " << s << " and " << it->second;
  }
  EXPECT_GE(mapped, 120);
}

// Every key of a standard 105-key keyboard has its code: the whole main block
// and keypad (0x01 to 0x53), the ISO key, F11 and F12, and the extended keys.
TEST(KeyCodes, EveryKeyOfAStandardKeyboardIsReachable) {
  std::set<int> reachable;
  // Code 0 goes into the set as well, but it is never looked for.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
    reachable.insert(KeyCodeFromScancode(static_cast<SDL_Scancode>(s)));
  std::vector<int> expected;
  for (int code = 0x01; code <= 0x53; ++code) expected.push_back(code);
  // Besides 0x01 to 0x53 come the ISO key, F11 and F12, and the extended keys, most of them a
  // plain key's code plus 0x80.
  for (int code : {0x56, 0x57, 0x58, 0x9C, 0x9D, 0xB5, 0xB7, 0xB8, 0xC5, 0xC7, 0xC8,
                   0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xDB, 0xDC, 0xDD}) {
    expected.push_back(code);
  }
  for (int code : expected) EXPECT_TRUE(reachable.count(code)) << std::hex << code;
}
