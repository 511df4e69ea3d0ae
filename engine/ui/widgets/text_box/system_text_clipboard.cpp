/*
 * Passes the text box's clipboard calls to the platform clipboard in UTF-16; an empty clipboard
 * counts as nothing taken.
 */
#include "engine/ui/widgets/text_box/system_text_clipboard.h"

#include "platform/window/clipboard.h"

namespace VL3D::UI {

bool SystemTextClipboard::Put(std::u16string_view text) {
  return platform::window::SetClipboardUtf16(text);
}

bool SystemTextClipboard::Take(std::u16string& text) {
  text = platform::window::GetClipboardUtf16();
  return !text.empty();
}

}  // namespace VL3D::UI
