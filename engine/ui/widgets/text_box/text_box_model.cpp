/*
 * Keeps two buffers of equal length, the real text and the display text, and applies each insert
 * and removal to both so indices match between them. All measuring goes through the display text,
 * so a password box scrolls by its password characters. Edits and caret moves end by rescanning
 * the view: ScrollFrom keeps the first visible character and counts how many fit, ScrollUpTo picks
 * the first so an index sits at the right edge; UpdateCaretX follows. The selection runs from
 * anchor_ to selectionEnd_ and is empty when they are equal.
 */
#include "engine/ui/widgets/text_box/text_box_model.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace VL3D::UI {

void CVLTextBoxModel::SetFont(CVLMeasuringFont* font) {
  text_.SetFont(font);
  display_.SetFont(font);
  ScrollFrom(firstVisible_);
  UpdateCaretX();
}

void CVLTextBoxModel::SetWidth(int32_t width) {
  width_ = std::max(width, 1);
  ScrollFrom(firstVisible_);
  // A narrower view keeps the caret in it.
  if (XOf(caret_) - XOf(firstVisible_) > width_) ScrollUpTo(caret_);
  UpdateCaretX();
}

HRESULT CVLTextBoxModel::SetText(std::u16string_view text) {
  // Over-long text is refused before the buffer is touched, leaving text, caret and selection as
  // they were.
  if (text.size() > static_cast<size_t>(CVLTextBuffer::kMaxSetLength)) return E_FAIL;
  const HRESULT hr = text_.SetTextN(text.data(), static_cast<int32_t>(text.size()));
  if (Failed(hr)) return hr;
  SetPasswordChar(password_);
  caret_ = Length();
  // Indices past the new end would reach outside the text on the next edit.
  anchor_ = std::min(anchor_, Length());
  selectionEnd_ = std::min(selectionEnd_, Length());
  ScrollUpTo(caret_);
  UpdateCaretX();
  return S_OK;
}

void CVLTextBoxModel::SetPasswordChar(char16_t unit) {
  password_ = unit;
  if (password_ == 0) {
    display_.SetTextN(text_.Text(), Length());
  } else {
    // Example: text "abc" with '*' shows "***"; the display keeps the text's length, so indices
    // stay shared.
    display_.SetTextN(std::u16string(static_cast<size_t>(Length()), password_).c_str(), Length());
  }
  ScrollFrom(std::min(firstVisible_, Length()));
  UpdateCaretX();
}

int32_t CVLTextBoxModel::VisibleX(int32_t index) {
  return std::clamp(XOf(index) - XOf(firstVisible_), 0, width_);
}

int32_t CVLTextBoxModel::XOf(int32_t index) {
  // There is no character at the length, so the end is the last character's trailing edge; empty
  // text and index 0 sit at x 0.
  if (index <= 0 || Length() == 0) return 0;
  if (index >= Length()) return display_.CPtoX(Length() - 1, true);
  return display_.CPtoX(index, false);
}

int32_t CVLTextBoxModel::IndexAt(int32_t x) {
  int32_t index = 0;
  bool trailing = false;
  // x is relative to the view, so the hidden width left of the first visible character is added; a
  // hit on a trailing half places the index after that character.
  if (Failed(display_.XtoCP(XOf(firstVisible_) + x, index, trailing))) return firstVisible_;
  return std::clamp(index + (trailing ? 1 : 0), 0, Length());
}

void CVLTextBoxModel::ScrollFrom(int32_t index) {
  firstVisible_ = std::clamp(index, 0, Length());
  const int32_t left = XOf(firstVisible_);
  visibleCount_ = 0;
  // Counts characters whose right edge fits within the width. Example: 10-pixel characters, width
  // 50 and first 0 give five, since the sixth ends at 60.
  while (firstVisible_ + visibleCount_ < Length() &&
         XOf(firstVisible_ + visibleCount_ + 1) - left <= width_) {
    ++visibleCount_;
  }
}

void CVLTextBoxModel::ScrollUpTo(int32_t index) {
  // The view's left edge must lie width left of index; at or before 0 the view starts at 0,
  // otherwise at the character under that x, or the next on its trailing half.
  const int32_t edge = XOf(index) - width_;
  int32_t first = 0;
  if (edge > 0) {
    bool trailing = false;
    if (Succeeded(display_.XtoCP(edge, first, trailing)) && trailing) ++first;
  }
  ScrollFrom(first);
}

void CVLTextBoxModel::UpdateCaretX() {
  caretX_ = std::clamp(XOf(caret_) - XOf(firstVisible_), 0, width_);
}

void CVLTextBoxModel::ExtendTo(int32_t oldCaret, bool shift) {
  if (!shift) {
    Collapse(caret_);
    return;
  }
  // The anchor is set only when a selection starts, so later Shift moves extend from it. Example:
  // caret 3, Shift+Right gives anchor 3, end 4.
  if (!HasSelection()) anchor_ = oldCaret;
  selectionEnd_ = caret_;
}

void CVLTextBoxModel::Changed() {
  if (changed_) changed_();
}

void CVLTextBoxModel::SelectAll() {
  anchor_ = 0;
  selectionEnd_ = caret_ = Length();
  ScrollUpTo(caret_);
  UpdateCaretX();
}

bool CVLTextBoxModel::DeleteSelection() {
  if (!HasSelection()) return false;
  const int32_t first = std::min(anchor_, selectionEnd_);
  const int32_t end = std::max(anchor_, selectionEnd_);
  // RemoveChars takes an inclusive last index. Example: anchor 5 and end 2 remove 2, 3 and 4 from
  // both buffers.
  text_.RemoveChars(first, end - 1);
  display_.RemoveChars(first, end - 1);
  caret_ = first;
  Collapse(first);
  ScrollFrom(std::min(firstVisible_, first));
  if (XOf(caret_) - XOf(firstVisible_) > width_) ScrollUpTo(caret_);
  UpdateCaretX();
  return true;
}

bool CVLTextBoxModel::Copy() {
  // Copies from the display text, which equals the real text when no password character is set.
  if (password_ != 0 || !HasSelection() || clipboard_ == nullptr) return false;
  const int32_t first = std::min(anchor_, selectionEnd_);
  const int32_t end = std::max(anchor_, selectionEnd_);
  return clipboard_->Put(display_.View().substr(first, end - first));
}

void CVLTextBoxModel::Cut() {
  // A password box never puts its text on the clipboard: its cut only
  // deletes. Elsewhere a cut that could not copy (no clipboard) would only
  // lose the text, so it keeps it.
  if (!HasSelection() || (password_ == 0 && !Copy())) return;
  // A read-only box keeps its text after copying, and only a real deletion reports a change.
  if (readOnly_ || !DeleteSelection()) return;
  Changed();
}

HRESULT CVLTextBoxModel::InsertAtCaret(std::u16string_view units) {
  if (units.empty()) return S_OK;
  // Summed in 64 bits so the check cannot overflow; the text stays below the capacity.
  if (static_cast<int64_t>(Length()) + static_cast<int64_t>(units.size()) >= CVLTextBuffer::kMaxCapacity) {
    return E_FAIL;
  }
  const int32_t count = static_cast<int32_t>(units.size());
  HRESULT hr = text_.InsertString(caret_, units.data(), count);
  if (Failed(hr)) return hr;
  // The display never shows a password box's text in clear.
  const std::u16string shown =
      password_ != 0 ? std::u16string(units.size(), password_) : std::u16string(units);
  hr = display_.InsertString(caret_, shown.data(), count);
  if (Failed(hr)) {
    // Undoes the real insertion so both buffers keep the same length.
    text_.RemoveChars(caret_, caret_ + count - 1);
    return hr;
  }
  caret_ += count;
  if (XOf(caret_) - XOf(firstVisible_) > width_) {
    ScrollUpTo(caret_);
  } else {
    ScrollFrom(firstVisible_);
  }
  Collapse(caret_);
  UpdateCaretX();
  return S_OK;
}

void CVLTextBoxModel::Paste() {
  if (password_ != 0 || clipboard_ == nullptr) return;
  std::u16string units;
  if (!clipboard_->Take(units)) return;
  InsertAtCaret(units);
}

HRESULT CVLTextBoxModel::InsertTextToCursor(std::string_view gbk) {
  if (gbk.size() >= static_cast<size_t>(CVLTextBuffer::kMaxCapacity)) return E_INVALIDARG;
  return InsertAtCaret(platform::text::GbkToUtf16(gbk));
}

void CVLTextBoxModel::RemoveAt(int32_t index) {
  text_.RemoveChar(index);
  display_.RemoveChar(index);
}

void CVLTextBoxModel::OnChar(char16_t unit) {
  // Units from 32 up, except 0x91 to 0xFF, are typed as text replacing any selection; a refused
  // insertion reports no change.
  if (unit >= 32 && !(unit >= 0x91 && unit <= 0xFF)) {
    if (readOnly_) return;
    DeleteSelection();
    if (Failed(InsertAtCaret(std::u16string_view(&unit, 1)))) return;
    Changed();
    return;
  }
  // The rest are control units for Ctrl+C, Backspace, Ctrl+V and Ctrl+X; others are ignored.
  switch (unit) {
    case 3:
      Copy();
      break;
    case 8:
      if (readOnly_ || DeleteSelection() || caret_ == 0) return;
      RemoveAt(--caret_);
      Collapse(caret_);
      // When the caret reaches the view's first character, the view moves so the caret sits at its
      // right edge, bringing earlier text back into sight.
      if (caret_ <= firstVisible_ && firstVisible_ != 0) {
        ScrollUpTo(caret_);
      } else {
        ScrollFrom(firstVisible_);
      }
      UpdateCaretX();
      Changed();
      break;
    case 22:
      if (readOnly_) return;
      DeleteSelection();
      Paste();
      Changed();
      break;
    case 24:
      Cut();
      break;
    default:
      break;
  }
}

void CVLTextBoxModel::OnKeyDown(int32_t key) {
  const int32_t oldCaret = caret_;
  switch (key) {
    case kKeyShift:
      shift_ = true;
      break;
    case kKeyEnd:
    case kKeyHome: {
      const int32_t target = key == kKeyEnd ? Length() : 0;
      // With Shift the selection runs to the start or end; without it the selection collapses.
      if (shift_) {
        if (!HasSelection()) anchor_ = caret_;
        selectionEnd_ = target;
      } else {
        Collapse(caret_);
      }
      caret_ = target;
      if (key == kKeyEnd) {
        ScrollUpTo(caret_);
      } else {
        ScrollFrom(0);
      }
      break;
    }
    case kKeyLeft:
      blink_ = 0;
      if (caret_ > 0) {
        --caret_;
        if (caret_ < firstVisible_) ScrollFrom(caret_);
      }
      ExtendTo(oldCaret, shift_);
      break;
    case kKeyRight:
      blink_ = 0;
      if (caret_ < Length()) {
        ++caret_;
        if (XOf(caret_) - XOf(firstVisible_) > width_) ScrollUpTo(caret_);
      }
      ExtendTo(oldCaret, shift_);
      break;
    case kKeyDelete:
      if (readOnly_) return;
      if (!DeleteSelection()) {
        // At the end of the text with no selection nothing is removed and no change is reported.
        if (caret_ >= Length()) return;
        RemoveAt(caret_);
        ScrollFrom(firstVisible_);
      }
      Changed();
      break;
    default:
      return;
  }
  UpdateCaretX();
}

void CVLTextBoxModel::OnKeyUp(int32_t key) {
  if (key == kKeyShift) shift_ = false;
}

void CVLTextBoxModel::OnMouseDown(int32_t x) {
  caret_ = IndexAt(x);
  Collapse(caret_);
  UpdateCaretX();
}

void CVLTextBoxModel::OnMouseDrag(int32_t x) {
  // Dragging past either edge scrolls the view fully to that end of the text before hit testing.
  if (x < 0) {
    ScrollFrom(0);
  } else if (x > width_) {
    ScrollUpTo(Length());
  }
  caret_ = IndexAt(std::max(x, 0));
  // The anchor stays from the press; only the selection end follows the caret.
  selectionEnd_ = caret_;
  UpdateCaretX();
}

}  // namespace VL3D::UI
