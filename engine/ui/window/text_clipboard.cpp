/*
 * Put and Take forward to Current, which prefers the clipboard set by SetOwn over the host's; both
 * return false when neither exists or the chosen clipboard fails.
 */
#include "engine/ui/window/text_clipboard.h"

#include "engine/ui/window/window_host.h"

namespace VL3D::UI {

ITextClipboard* WindowClipboard::Current() const {
  if (own_ != nullptr) return own_;
  return host_ != nullptr ? host_->Clipboard() : nullptr;
}

bool WindowClipboard::Put(std::u16string_view text) {
  ITextClipboard* clipboard = Current();
  return clipboard != nullptr && clipboard->Put(text);
}

bool WindowClipboard::Take(std::u16string& text) {
  ITextClipboard* clipboard = Current();
  return clipboard != nullptr && clipboard->Take(text);
}

}  // namespace VL3D::UI
