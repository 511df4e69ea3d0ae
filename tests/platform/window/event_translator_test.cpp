/*
 * Feeds hand-built SDL events through EventTranslator and compares the Windows-style messages it
 * emits, field by field, with expected ones. Each builder zeroes its event and sets only the
 * fields a case needs. RunCases keeps one translator across a whole table, so button, modifier and
 * size state left by earlier rows shapes later expectations, and reordering rows changes the
 * answers. A last table checks VirtualKeyFromScancode directly.
 */
#include "platform/window/event_translator.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/window/virtual_keys.h"

using namespace platform::window;

namespace {

// The keycode is left 0, so the expectations rest on the scancode and modifiers alone.
SDL_Event Key(bool down, SDL_Scancode scancode, uint16_t mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copying at most size minus one bytes keeps the zeroed last byte as the terminator, so overlong
  // text is cut rather than left unterminated.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event Motion(int32_t x, int32_t y, uint32_t state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

// clicks is SDL's count of consecutive clicks, from which the translator chooses between a plain
// down and a double click.
SDL_Event Button(bool down, uint8_t button, uint8_t clicks, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Wheel(int32_t y, uint32_t direction, int32_t mouseX, int32_t mouseY) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = direction;
  e.wheel.mouseX = mouseX;
  e.wheel.mouseY = mouseY;
  return e;
}

SDL_Event Window(SDL_WindowEventID id, int32_t data1 = 0, int32_t data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// what names the row in failure output; an empty expected list means the event must produce no
// message.
struct Case {
  const char* what;
  SDL_Event event;
  std::vector<WindowMessage> expected;
};

// Runs the events in order through one translator, so a case sees the
// buttons and modifiers the cases before it left held.
void RunCases(EventTranslator& translator, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::vector<WindowMessage> out;
    translator.Translate(c.event, out);
    // A wrong count returns from RunCases, skipping the later cases, so the loop below never
    // indexes past c.expected.
    ASSERT_EQ(out.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].message, c.expected[i].message) << c.what << " #" << i;
      EXPECT_EQ(out[i].wParam, c.expected[i].wParam) << c.what << " #" << i;
      EXPECT_EQ(out[i].lParam, c.expected[i].lParam) << c.what << " #" << i;
    }
  }
}

TEST(EventTranslator, MouseMessagesCarrySignedCoordinatesButtonsAndModifiers) {
  EventTranslator t;
  // The origin shifts only wheel messages: moves and buttons keep client coordinates, but a wheel
  // at (10, 20) is reported at screen (310, 220), lParam 0x00DC0136.
  t.SetClientOrigin(300, 200);
  // lParam packs x in the low 16 bits and y in the high 16 as two's complement: (12, 34) gives
  // 0x0022000C and (-5, -7) gives 0xFFF9FFFB. wParam holds the MK_ flags of buttons still held
  // after the event, so left up shows 0. Clicks of 2 give a double click, and 3 a plain down
  // again. The wheel delta is 120 per notch in the high half: -2 notches give -240, 0xFF10, and a
  // flipped wheel negates one notch to 0xFF88.
  RunCases(
      t,
      {
          {"move", Motion(12, 34, 0), {{WM_MOUSEMOVE, 0, 0x0022000C}}},
          {"move left of and above the window (captured)",
           Motion(-5, -7, SDL_BUTTON_LMASK),
           {{WM_MOUSEMOVE, MK_LBUTTON, 0xFFF9FFFB}}},
          {"left down", Button(true, SDL_BUTTON_LEFT, 1, 3, 4), {{WM_LBUTTONDOWN, MK_LBUTTON, 0x00040003}}},
          {"left up", Button(false, SDL_BUTTON_LEFT, 1, 3, 4), {{WM_LBUTTONUP, 0, 0x00040003}}},
          {"second click is a double click",
           Button(true, SDL_BUTTON_LEFT, 2, 3, 4),
           {{WM_LBUTTONDBLCLK, MK_LBUTTON, 0x00040003}}},
          {"up", Button(false, SDL_BUTTON_LEFT, 2, 3, 4), {{WM_LBUTTONUP, 0, 0x00040003}}},
          {"third click starts again",
           Button(true, SDL_BUTTON_LEFT, 3, 3, 4),
           {{WM_LBUTTONDOWN, MK_LBUTTON, 0x00040003}}},
          {"right down while left held",
           Button(true, SDL_BUTTON_RIGHT, 1, -1, 0),
           {{WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0x0000FFFF}}},
          {"right double",
           Button(true, SDL_BUTTON_RIGHT, 2, 0, 0),
           {{WM_RBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON, 0}}},
          {"right up", Button(false, SDL_BUTTON_RIGHT, 2, 0, 0), {{WM_RBUTTONUP, MK_LBUTTON, 0}}},
          {"middle",
           Button(true, SDL_BUTTON_MIDDLE, 1, 1, 1),
           {{WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, 0x00010001}}},
          {"x button ignored", Button(true, SDL_BUTTON_X1, 1, 1, 1), {}},
          {"shift held", Key(true, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), {{WM_KEYDOWN, VK_SHIFT, 0x002A0001}}},
          // Wheel: delta in the high half of wParam; screen coordinates.
          {"wheel up with shift",
           Wheel(1, SDL_MOUSEWHEEL_NORMAL, 10, 20),
           {{WM_MOUSEWHEEL, (120u << 16) | MK_LBUTTON | MK_MBUTTON | MK_SHIFT, 0x00DC0136}}},
          {"ctrl too",
           Key(true, SDL_SCANCODE_RCTRL, KMOD_LSHIFT | KMOD_RCTRL),
           {{WM_KEYDOWN, 0x11, 0x011D0001}}},
          {"wheel down two notches",
           Wheel(-2, SDL_MOUSEWHEEL_NORMAL, 0, 0),
           {{WM_MOUSEWHEEL, (0xFF10u << 16) | MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL, 0x00C8012C}}},
          {"flipped wheel",
           Wheel(1, SDL_MOUSEWHEEL_FLIPPED, 0, 0),
           {{WM_MOUSEWHEEL, (0xFF88u << 16) | MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL, 0x00C8012C}}},
          {"no notch", Wheel(0, SDL_MOUSEWHEEL_NORMAL, 0, 0), {}},
      });
  // LowSigned and HighSigned undo the packing by sign-extending each 16-bit half.
  EXPECT_EQ(LowSigned(0xFFF9FFFB), -5);
  EXPECT_EQ(HighSigned(0xFFF9FFFB), -7);
  // The low bits hold button flags; only the high half is read as the delta.
  EXPECT_EQ(HighSigned((0xFF10u << 16) | 3), -240);
}

TEST(EventTranslator, KeysAndCharacters) {
  EventTranslator t;
  // Key lParam follows the Win32 layout. The low word is a repeat count of 1 and bits 16 to 23
  // hold the scan code. Bit 24 marks extended keys such as the arrows and bit 29 a held Alt. Bit
  // 30 marks a repeat (0x40…), and a release sets bits 30 and 31 (0xC0…). Return, Backspace and
  // Ctrl+C add a WM_CHAR with the control code and the same lParam. Text events give one WM_CHAR
  // per UTF-16 unit with lParam 1, so a character outside the BMP arrives as a surrogate pair.
  RunCases(
      t,
      {
          {"A down", Key(true, SDL_SCANCODE_A), {{WM_KEYDOWN, 'A', 0x001E0001}}},
          {"A repeats", Key(true, SDL_SCANCODE_A, KMOD_NONE, true), {{WM_KEYDOWN, 'A', 0x401E0001}}},
          {"A up", Key(false, SDL_SCANCODE_A), {{WM_KEYUP, 'A', static_cast<intptr_t>(0xC01E0001u)}}},
          {"extended key", Key(true, SDL_SCANCODE_LEFT), {{WM_KEYDOWN, VK_LEFT, 0x014B0001}}},
          {"typed text", Text("a"), {{WM_CHAR, 'a', 1}}},
          {"a BMP character", Text("\xe4\xb8\xad"), {{WM_CHAR, 0x4E2D, 1}}},
          {"outside the BMP: two units",
           Text("x\xf0\x9f\x98\x80"),
           {{WM_CHAR, 'x', 1}, {WM_CHAR, 0xD83D, 1}, {WM_CHAR, 0xDE00, 1}}},
          {"return types a character",
           Key(true, SDL_SCANCODE_RETURN),
           {{WM_KEYDOWN, VK_RETURN, 0x001C0001}, {WM_CHAR, 0x0D, 0x001C0001}}},
          {"backspace",
           Key(true, SDL_SCANCODE_BACKSPACE),
           {{WM_KEYDOWN, VK_BACK, 0x000E0001}, {WM_CHAR, 0x08, 0x000E0001}}},
          {"ctrl+C",
           Key(true, SDL_SCANCODE_C, KMOD_LCTRL),
           {{WM_KEYDOWN, 'C', 0x002E0001}, {WM_CHAR, 0x03, 0x002E0001}}},
          {"alt+X is a system key", Key(true, SDL_SCANCODE_X, KMOD_LALT), {{WM_SYSKEYDOWN, 'X', 0x202D0001}}},
          {"F10 too", Key(true, SDL_SCANCODE_F10), {{WM_SYSKEYDOWN, 0x79, 0x00440001}}},
          {"unknown key", Key(true, SDL_SCANCODE_UNKNOWN), {}},
      });
}

TEST(EventTranslator, WindowStateActivationAndClose) {
  EventTranslator t;
  // Restore and maximise report the last size the translator knows, starting from this one.
  t.SetClientSize(900, 620);
  // A size change reports the state last entered, maximised or restored, followed by
  // WM_EXITSIZEMOVE. A later restore then reports that new size, 1024 x 768. A move produces no
  // message.
  RunCases(
      t,
      {
          {"focus", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATE, WA_ACTIVE, 0}}},
          {"blur", Window(SDL_WINDOWEVENT_FOCUS_LOST), {{WM_ACTIVATE, WA_INACTIVE, 0}}},
          {"minimise", Window(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
          {"restore", Window(SDL_WINDOWEVENT_RESTORED), {{WM_SIZE, SIZE_RESTORED, MakeLParam(900, 620)}}},
          {"maximise", Window(SDL_WINDOWEVENT_MAXIMIZED), {{WM_SIZE, SIZE_MAXIMIZED, MakeLParam(900, 620)}}},
          {"maximised size",
           Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768),
           {{WM_SIZE, SIZE_MAXIMIZED, MakeLParam(1024, 768)}, {WM_EXITSIZEMOVE, 0, 0}}},
          {"restore again",
           Window(SDL_WINDOWEVENT_RESTORED),
           {{WM_SIZE, SIZE_RESTORED, MakeLParam(1024, 768)}}},
          {"dragged size",
           Window(SDL_WINDOWEVENT_SIZE_CHANGED, 950, 640),
           {{WM_SIZE, SIZE_RESTORED, MakeLParam(950, 640)}, {WM_EXITSIZEMOVE, 0, 0}}},
          {"moved", Window(SDL_WINDOWEVENT_MOVED, 5, 6), {}},
          {"close", Window(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, 0, 0}}},
      });
}

TEST(VirtualKeys, KeysByPosition) {
  const std::pair<SDL_Scancode, uint32_t> cases[] = {
      {SDL_SCANCODE_A, 'A'},
      {SDL_SCANCODE_Z, 'Z'},
      {SDL_SCANCODE_0, '0'},
      {SDL_SCANCODE_9, '9'},
      {SDL_SCANCODE_F1, 0x70},
      {SDL_SCANCODE_F12, 0x7B},
      {SDL_SCANCODE_KP_0, 0x60},
      {SDL_SCANCODE_KP_9, 0x69},
      {SDL_SCANCODE_LSHIFT, VK_SHIFT},
      {SDL_SCANCODE_RALT, VK_MENU},
      {SDL_SCANCODE_DELETE, VK_DELETE},
      {SDL_SCANCODE_SEMICOLON, 0xBA},
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_NUM_SCANCODES, 0},
  };
  // Keys map by physical position; SDL_SCANCODE_UNKNOWN and SDL_NUM_SCANCODES, one past the last
  // valid scancode, both give 0.
  for (const auto& [scancode, vk] : cases) EXPECT_EQ(VirtualKeyFromScancode(scancode), vk) << scancode;
}

}  // namespace
