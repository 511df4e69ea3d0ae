/*
 * Keeps state between events (held modifiers, held mouse buttons, the maximised flag, and the
 * client origin and size), so each message can carry what its own SDL event lacks. Translate
 * dispatches by event type; keys, buttons and window events go to helpers that update that state
 * before packing it. A key yields its key message and then, for some keys, a control character,
 * while typed text arrives separately as WM_CHAR. The wheel message needs the origin, which window
 * moves keep current.
 */
#include "platform/window/event_translator.h"

#include "platform/input/key_codes.h"
#include "platform/input/wheel.h"
#include "platform/text/codepage.h"
#include "platform/window/virtual_keys.h"

namespace platform::window {

namespace {

// Key message lParam: repeat count 1, scan code, extended-key bit, the
// context bit (Alt held), the previous state and the transition bit.
intptr_t KeyLParam(SDL_Scancode scancode, bool down, bool repeat, bool alt) {
  // Worked example: a code of 0x1C pressed without Alt gives 0x001C0001, and its release gives
  // 0xC01C0001. A code of 0x9C sets bit 24 and keeps only 0x1C in bits 16 to 23.
  const uint32_t code = input::KeyCodeFromScancode(scancode);
  uint32_t value = 1u | ((code & 0x7Fu) << 16);
  if (code & 0x80u) value |= 1u << 24;
  if (alt) value |= 1u << 29;
  // A repeat press sets the previous-state bit, because the key was already down.
  if (!down || repeat) value |= 1u << 30;
  if (!down) value |= 1u << 31;
  return static_cast<intptr_t>(value);
}

// The character a key produces by itself (keys that type no text), or 0.
char16_t ControlCharacter(SDL_Scancode scancode, uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  if (ctrl && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // Ctrl+A gives 1 and Ctrl+Z gives 26, whatever the text layer types.
    return static_cast<char16_t>(1 + (scancode - SDL_SCANCODE_A));
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Ctrl changes Enter to line feed and Backspace to DEL, and it suppresses Tab's character
      // entirely.
      return ctrl ? 0x0A : 0x0D;
    case SDL_SCANCODE_BACKSPACE:
      return ctrl ? 0x7F : 0x08;
    case SDL_SCANCODE_TAB:
      return ctrl ? 0 : 0x09;
    case SDL_SCANCODE_ESCAPE:
      return 0x1B;
    default:
      return 0;
  }
}

uintptr_t ButtonFlag(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
      return MK_MBUTTON;
    default:
      return 0;
  }
}

uintptr_t ButtonFlags(uint32_t sdlState) {
  uintptr_t flags = 0;
  // Rebuilds the held buttons from SDL's own mask, so a press or release missed by this translator
  // is corrected on the next move.
  if (sdlState & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (sdlState & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (sdlState & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  return flags;
}

}  // namespace

void EventTranslator::SetClientOrigin(int32_t x, int32_t y) {
  originX_ = x;
  originY_ = y;
}

void EventTranslator::SetClientSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

uintptr_t EventTranslator::ModifierFlags() const {
  uintptr_t flags = 0;
  if (modifiers_ & KMOD_SHIFT) flags |= MK_SHIFT;
  if (modifiers_ & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

void EventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key, event.type == SDL_KEYDOWN, out);
      return;
    case SDL_TEXTINPUT:
      // Each UTF-16 unit becomes its own message with a repeat count of 1, so a character outside
      // the BMP arrives as two surrogate messages.
      for (char16_t unit : text::Utf8ToUtf16(event.text.text)) out.push_back({WM_CHAR, unit, 1});
      return;
    case SDL_MOUSEMOTION: {
      const auto& m = event.motion;
      // Refreshing buttons_ here keeps later wheel messages in step with what SDL reports as held.
      buttons_ = ButtonFlags(m.state);
      out.push_back({WM_MOUSEMOVE, buttons_ | ModifierFlags(), MakeLParam(m.x, m.y)});
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event.button, event.type == SDL_MOUSEBUTTONDOWN, out);
      return;
    case SDL_MOUSEWHEEL: {
      const auto& w = event.wheel;
      const int32_t notches = input::WheelNotches(w);
      if (notches == 0) return;
      // The notch count is scaled and cut to 16 bits in two's complement. For example, one notch
      // down gives minus WHEEL_DELTA, whose low 16 bits then fill the high word of wParam.
      const auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
      const uintptr_t wParam = (uintptr_t{delta} << 16) | buttons_ | ModifierFlags();
      // The wheel's lParam is in screen coordinates, unlike the other mouse messages, so the
      // stored client origin is added to the window-relative position.
      out.push_back({WM_MOUSEWHEEL, wParam, MakeLParam(originX_ + w.mouseX, originY_ + w.mouseY)});
      return;
    }
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window, out);
      return;
    case SDL_QUIT:
      out.push_back({WM_CLOSE, 0, 0});
      return;
    default:
      return;
  }
}

void EventTranslator::TranslateKey(const SDL_KeyboardEvent& key, bool down, std::vector<WindowMessage>& out) {
  // Stored on every key event, so later mouse messages report Shift and Ctrl as the keyboard last
  // had them.
  modifiers_ = key.keysym.mod;
  const SDL_Scancode scancode = key.keysym.scancode;
  const uint32_t virtualKey = VirtualKeyFromScancode(scancode);
  // Keys without a virtual-key code produce no message at all, not even a character.
  if (virtualKey == 0) return;
  const bool alt = (modifiers_ & KMOD_ALT) != 0;
  // As on Windows, keys pressed with Alt (and F10 and Alt itself) are
  // system keys, which the window does not pass on.
  const bool system = alt || virtualKey == VK_F10 || virtualKey == VK_MENU;
  const uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  const intptr_t lParam = KeyLParam(scancode, down, key.repeat != 0, alt);
  out.push_back({message, virtualKey, lParam});
  // Only ordinary key presses add a character; printable text comes through SDL_TEXTINPUT, so it
  // is not produced twice.
  if (down && !system) {
    const char16_t character = ControlCharacter(scancode, modifiers_);
    if (character != 0) out.push_back({WM_CHAR, character, lParam});
  }
}

void EventTranslator::TranslateButton(const SDL_MouseButtonEvent& button, bool down,
                                      std::vector<WindowMessage>& out) {
  const uintptr_t flag = ButtonFlag(button.button);
  // Buttons other than left, right and middle are ignored and leave buttons_ unchanged.
  if (flag == 0) return;
  if (down) {
    // The flags are updated before packing, so a press message includes its own button and a
    // release message no longer does.
    buttons_ |= flag;
  } else {
    buttons_ &= ~flag;
  }
  // The second click of a pair within the double-click time is a double click.
  const bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0;
  uint32_t message = 0;
  if (flag == MK_LBUTTON) {
    message = doubleClick ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  } else if (flag == MK_RBUTTON) {
    message = doubleClick ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  } else {
    message = doubleClick ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  out.push_back({message, buttons_ | ModifierFlags(), MakeLParam(button.x, button.y)});
}

void EventTranslator::TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<WindowMessage>& out) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.push_back({WM_ACTIVATE, WA_ACTIVE, 0});
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.push_back({WM_ACTIVATE, WA_INACTIVE, 0});
      return;
    case SDL_WINDOWEVENT_MINIMIZED:
      out.push_back({WM_SIZE, SIZE_MINIMIZED, 0});
      return;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Remembered so that later SIZE_CHANGED events report SIZE_MAXIMIZED until the window is
      // restored.
      maximised_ = true;
      out.push_back({WM_SIZE, SIZE_MAXIMIZED, MakeLParam(width_, height_)});
      return;
    case SDL_WINDOWEVENT_RESTORED:
      maximised_ = false;
      out.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(width_, height_)});
      return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // SDL reports the end of a resize only as the new size: the size state
      // and the end of sizing follow each other.
      SetClientSize(window.data1, window.data2);
      // The size is stored before packing, so this message carries the new width and height.
      out.push_back({WM_SIZE, maximised_ ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(width_, height_)});
      out.push_back({WM_EXITSIZEMOVE, 0, 0});
      return;
    case SDL_WINDOWEVENT_MOVED:
      // Only the stored origin changes; a move produces no message, but the wheel coordinates
      // depend on it.
      SetClientOrigin(window.data1, window.data2);
      return;
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back({WM_CLOSE, 0, 0});
      return;
    default:
      return;
  }
}

}  // namespace platform::window
