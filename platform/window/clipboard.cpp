/*
 * Converts between the program's UTF-16 text and the UTF-8 text that SDL's clipboard calls take
 * and return.
 */
#include "platform/window/clipboard.h"

#include <SDL.h>

#include "platform/text/codepage.h"

namespace platform::window {

bool SetClipboardUtf16(std::u16string_view text) {
  std::string utf8 = platform::text::Utf16ToUtf8(text);
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::u16string GetClipboardUtf16() {
  if (!SDL_HasClipboardText()) return {};
  char* utf8 = SDL_GetClipboardText();
  if (utf8 == nullptr) return {};
  std::u16string text = platform::text::Utf8ToUtf16(utf8);
  // SDL allocated the returned text, so it is released with SDL_free once it has been converted.
  SDL_free(utf8);
  return text;
}

}  // namespace platform::window
