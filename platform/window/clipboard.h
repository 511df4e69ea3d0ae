// The system clipboard's text through SDL (UTF-8 there, UTF-16 here). Call
// these on the window's thread.
#pragma once
#include <string>
#include <string_view>

namespace platform::window {

// False when SDL refused the text (no video, no clipboard).
bool SetClipboardUtf16(std::u16string_view text);
// Empty when the clipboard holds no text.
std::u16string GetClipboardUtf16();

}  // namespace platform::window
