// The text area's editing core, apart from any window: the lines and rows
// of its text at the text width, the caret and the selection in (line, row,
// character) positions, caret moves with and without Shift, editing, pages
// and the first visible row. The text is the window's own buffer; every
// change to it here rebuilds the lines, so they never lag behind the text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/widgets/text_area/text_area_lines.h"

namespace VL3D::UI {

struct TextAreaPos {
  int32_t line = 0;
  int32_t row = 0;  // row within the line
  int32_t ch = 0;   // character within the line; the line's length at its end

  bool operator==(const TextAreaPos&) const = default;
};

class CVLTextAreaModel {
 public:
  // Builds the lines of text as it stands (unmeasured until a font is set
  // and the lines are rebuilt).
  explicit CVLTextAreaModel(CVLTextBuffer& text) : text_(text) { Rebuild(); }

  // The font the lines measure with (no rebuild).
  void SetFont(CVLMeasuringFont* font) { font_ = font; }
  // The text width; a change rebuilds the rows and finds the caret's row again.
  void SetWidth(int32_t width);
  int32_t Width() const { return width_; }

  // Lines and rows from the text; the caret goes to the end, the selection ends.
  void Rebuild();
  // Replaces the text and rebuilds.
  HRESULT SetText(std::u16string_view text);

  const std::vector<TextAreaLine>& Lines() const { return lines_; }
  int32_t TotalRows() const { return totalRows_; }
  // The absolute row of a position, and the position of an absolute row's start.
  int32_t AbsoluteRow(const TextAreaPos& pos) const { return lines_[pos.line].firstRow + pos.row; }
  TextAreaPos RowStart(int32_t absoluteRow) const;
  int32_t IndexOf(const TextAreaPos& pos) const { return lines_[pos.line].start + pos.ch; }
  // The position of a text index (inside a break: the end of its line).
  TextAreaPos PosOf(int32_t index) const;
  // x of a position from its row's left edge.
  int32_t XOf(const TextAreaPos& pos) const;
  // The position on an absolute row (clamped to the rows) under x.
  TextAreaPos PosAt(int32_t absoluteRow, int32_t x) const;

  const TextAreaPos& Caret() const { return caret_; }
  int32_t CaretIndex() const { return IndexOf(caret_); }
  bool HasSelection() const { return selecting_; }
  const TextAreaPos& SelectionStart() const { return selectionStart_; }
  const TextAreaPos& SelectionEnd() const { return selectionEnd_; }
  std::u16string SelectedText() const;

  // Caret moves; with shift the selection runs from the anchor (the caret
  // when Shift went down without a selection) to the new caret, without it
  // the selection ends.
  void MoveLeft(bool shift);
  void MoveRight(bool shift);
  void MoveUp(bool shift);
  void MoveDown(bool shift);
  void MoveHome(bool shift);
  void MoveEnd(bool shift);
  // A click or drag on an absolute row at x (rows beyond the text clamp).
  void MoveToPoint(int32_t absoluteRow, int32_t x, bool shift);
  // Shift went down: without a selection the anchor becomes the caret.
  void StartShift();
  void SelectAll();

  // Editing. Insertion replaces the selection; breaks in it split lines.
  // A refused insertion (the text's limit) changes nothing.
  HRESULT Insert(std::u16string_view units);
  // Deletes the selection; false when there is none.
  bool DeleteSelection();
  void Backspace();
  // Removes the character at the caret or joins the next line; at the end
  // of the text it does nothing.
  void Delete();

  // Pages of scrolling by rows for a visible height.
  int32_t PageCount(int32_t visibleHeight, int32_t rowHeight) const;
  int32_t FirstVisibleRow() const { return firstVisibleRow_; }
  int32_t HiddenPixels() const { return hiddenPixels_; }
  // Scrolls so the first visible row is row (clamped to the pages).
  void ScrollTo(int32_t row, int32_t visibleHeight, int32_t rowHeight);
  // Scrolls so the caret's row is visible.
  void KeepCaretInView(int32_t visibleHeight, int32_t rowHeight);

 private:
  void RebuildKeepingCaret(int32_t caretIndex);
  void Place(const TextAreaPos& pos, bool shift, bool rememberX);
  void DeleteRange(int32_t first, int32_t end);
  int32_t BreakEnd(int32_t line) const;
  TextAreaPos RowEndPos(int32_t line, int32_t row) const;

  CVLTextBuffer& text_;
  CVLMeasuringFont* font_ = nullptr;
  int32_t width_ = kTextAreaNarrowWidth;
  std::vector<TextAreaLine> lines_;
  int32_t totalRows_ = 0;
  TextAreaPos caret_;
  TextAreaPos anchor_;
  TextAreaPos selectionStart_;
  TextAreaPos selectionEnd_;
  bool selecting_ = false;
  int32_t rememberedX_ = 0;
  int32_t firstVisibleRow_ = 0;
  int32_t hiddenPixels_ = 0;
};

}  // namespace VL3D::UI
