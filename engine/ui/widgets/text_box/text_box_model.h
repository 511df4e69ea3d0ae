// The single-line edit field's core, apart from any window: the real text
// (the window's own buffer) and the display text (the same, or the password
// character once per character), the caret, the selection, horizontal
// scrolling over a text width, typed characters and keys, the mouse and the
// clipboard. The window fires its events when the model reports a change.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/text/text_buffer.h"
#include "engine/ui/window/text_clipboard.h"

namespace VL3D::UI {

class CVLTextBoxModel {
 public:
  // Virtual keys the box handles.
  static constexpr int32_t kKeyShift = 16, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyRight = 39,
                           kKeyDelete = 46;

  explicit CVLTextBoxModel(CVLTextBuffer& text) : text_(text) {}

  // The font both buffers measure with (the normal look's).
  void SetFont(CVLMeasuringFont* font);
  void SetWidth(int32_t width);
  int32_t Width() const { return width_; }
  void SetClipboard(ITextClipboard* clipboard) { clipboard_ = clipboard; }
  // Called after every user edit (the window fires OnChange with 0 and
  // updates its owner there).
  void SetChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

  // Replaces the text; caret to the end, which is scrolled into view. The
  // selection indices stay, held within the new text.
  HRESULT SetText(std::u16string_view text);
  // 0 for none; the display text is rebuilt.
  void SetPasswordChar(char16_t unit);
  char16_t PasswordChar() const { return password_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool ReadOnly() const { return readOnly_; }

  void SelectAll();
  // Deletes the selection, the caret at its start; false when there is none.
  bool DeleteSelection();
  // False when nothing was copied (a password box, no selection, no clipboard).
  bool Copy();
  // Copies, then deletes the selection unless read-only; nothing is deleted
  // when the copy failed. A password box deletes without copying.
  void Cut();
  void Paste();
  // GBK text of fewer than 0x8FFFF bytes, inserted at the caret.
  HRESULT InsertTextToCursor(std::string_view gbk);

  void OnChar(char16_t unit);
  void OnKeyDown(int32_t key);
  void OnKeyUp(int32_t key);
  // x from the text area's left edge.
  void OnMouseDown(int32_t x);
  void OnMouseDrag(int32_t x);
  void OnLostFocus() { Collapse(caret_); }
  void ResetBlink() { blink_ = 0; }
  // Adds the frame time; back to 0 once past a second.
  void AdvanceBlink(float dt) { blink_ = blink_ + dt > 1.0f ? 0.0f : blink_ + dt; }
  // x of index from the first visible character, held within the width.
  int32_t VisibleX(int32_t index);

  const CVLTextBuffer& Text() const { return text_; }
  const CVLTextBuffer& Display() const { return display_; }
  int32_t Caret() const { return caret_; }
  int32_t CaretX() const { return caretX_; }
  int32_t Anchor() const { return anchor_; }
  int32_t SelectionEnd() const { return selectionEnd_; }
  bool HasSelection() const { return anchor_ != selectionEnd_; }
  int32_t FirstVisible() const { return firstVisible_; }
  int32_t VisibleCount() const { return visibleCount_; }
  float Blink() const { return blink_; }

 private:
  int32_t Length() const { return text_.Length(); }
  // x of the leading edge of index (the end of the text at the length).
  int32_t XOf(int32_t index);
  int32_t IndexAt(int32_t x);
  void ScrollFrom(int32_t index);
  void ScrollUpTo(int32_t index);
  void UpdateCaretX();
  void Collapse(int32_t at) { anchor_ = selectionEnd_ = at; }
  void ExtendTo(int32_t oldCaret, bool shift);
  HRESULT InsertAtCaret(std::u16string_view units);
  void RemoveAt(int32_t index);
  void Changed();

  CVLTextBuffer& text_;
  CVLTextBuffer display_;
  ITextClipboard* clipboard_ = nullptr;
  std::function<void()> changed_;
  int32_t width_ = 1;
  char16_t password_ = 0;
  bool readOnly_ = false;
  bool shift_ = false;
  int32_t caret_ = 0;
  int32_t caretX_ = 0;
  int32_t anchor_ = 0;
  int32_t selectionEnd_ = 0;
  int32_t firstVisible_ = 0;
  int32_t visibleCount_ = 0;
  float blink_ = 0;
};

}  // namespace VL3D::UI
