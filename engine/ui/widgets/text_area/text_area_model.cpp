/*
 * Keeps a text area's text as lines and wrapped rows and tracks the caret, the anchor and the
 * selection as line, row and character positions. Each edit changes the text buffer first, then
 * rebuilds all lines and rows and puts the caret back from a text index. Moves go through Place,
 * which keeps the anchor, the selection ends and the remembered x in step. Scrolling works in
 * whole rows: firstVisibleRow_ is clamped against PageCount for a given visible height and row
 * height.
 */
#include "engine/ui/widgets/text_area/text_area_model.h"

#include <algorithm>
#include <tuple>

namespace VL3D::UI {
namespace {

bool Before(const TextAreaPos& a, const TextAreaPos& b) {
  // Positions are ordered by line, then by character, then by row. Row breaks the tie at a row
  // boundary, where one character index can be the end of one row or the start of the next.
  return std::tie(a.line, a.ch, a.row) < std::tie(b.line, b.ch, b.row);
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void CVLTextAreaModel::SetWidth(int32_t width) {
  if (width < 1) width = kTextAreaNarrowWidth;
  // An unchanged width skips the rewrap entirely.
  if (width == width_) return;
  width_ = width;
  if (lines_.empty()) return;
  totalRows_ = BuildAllTextAreaRows(lines_, width_);
  const auto fix = [this](TextAreaPos& pos) {
    // A cleared selection's ends may still name lines a deletion took away.
    pos.line = std::clamp(pos.line, 0, static_cast<int32_t>(lines_.size()) - 1);
    pos.ch = std::clamp(pos.ch, 0, lines_[pos.line].Length());
    // The row is recomputed from the character, so a position at a row boundary moves to the start
    // of the later row.
    pos.row = lines_[pos.line].RowOf(pos.ch);
  };
  fix(caret_);
  fix(anchor_);
  fix(selectionStart_);
  fix(selectionEnd_);
}

void CVLTextAreaModel::Rebuild() {
  lines_ = SplitTextAreaLines(text_, font_);
  totalRows_ = BuildAllTextAreaRows(lines_, width_);
  selecting_ = false;
  // lines_ is never empty here, because splitting always adds a final line.
  const TextAreaLine& last = lines_.back();
  // The caret goes to the end of the last row of the last line, with no selection.
  caret_ = {static_cast<int32_t>(lines_.size()) - 1, last.RowCount() - 1, last.Length()};
  anchor_ = caret_;
  rememberedX_ = XOf(caret_);
}

HRESULT CVLTextAreaModel::SetText(std::u16string_view text) {
  const HRESULT hr = text_.SetTextN(text.data(), static_cast<int32_t>(text.size()));
  // If the text cannot be set, the lines and caret are left as they were.
  if (Failed(hr)) return hr;
  Rebuild();
  return S_OK;
}

void CVLTextAreaModel::RebuildKeepingCaret(int32_t caretIndex) {
  Rebuild();
  // The index is used instead of the old position, because the old line and row numbers may not
  // exist after the rebuild.
  caret_ = PosOf(caretIndex);
  anchor_ = caret_;
  rememberedX_ = XOf(caret_);
}

TextAreaPos CVLTextAreaModel::RowStart(int32_t absoluteRow) const {
  absoluteRow = std::clamp(absoluteRow, 0, std::max(totalRows_ - 1, 0));
  const auto next =
      std::upper_bound(lines_.begin(), lines_.end(), absoluteRow,
                       [](int32_t row, const TextAreaLine& line) { return row < line.firstRow; });
  const int32_t line = static_cast<int32_t>(next - lines_.begin()) - 1;
  const int32_t row = absoluteRow - lines_[line].firstRow;
  return {line, row, lines_[line].RowStart(row)};
}

TextAreaPos CVLTextAreaModel::PosOf(int32_t index) const {
  const auto next = std::upper_bound(lines_.begin(), lines_.end(), index,
                                     [](int32_t at, const TextAreaLine& line) { return at < line.start; });
  const int32_t line = std::max(static_cast<int32_t>(next - lines_.begin()) - 1, 0);
  const int32_t ch = std::clamp(index - lines_[line].start, 0, lines_[line].Length());
  return {line, lines_[line].RowOf(ch), ch};
}

int32_t CVLTextAreaModel::XOf(const TextAreaPos& pos) const {
  CVLTextBuffer& characters = *lines_[pos.line].characters;
  const TextAreaLine& line = lines_[pos.line];
  if (line.Length() == 0) return 0;
  const int32_t left = characters.CPtoX(line.RowStart(pos.row), false);
  const int32_t rowEnd = line.rowEnds[pos.row];
  // A position past the row's end is measured at the trailing edge of the row's last character.
  // The result is relative to the row's left edge.
  const int32_t x = pos.ch > rowEnd ? characters.CPtoX(rowEnd, true) : characters.CPtoX(pos.ch, false);
  return x - left;
}

TextAreaPos CVLTextAreaModel::PosAt(int32_t absoluteRow, int32_t x) const {
  TextAreaPos pos = RowStart(absoluteRow);
  const TextAreaLine& line = lines_[pos.line];
  if (line.Length() == 0) return pos;
  CVLTextBuffer& characters = *line.characters;
  int32_t index = 0;
  bool trailing = false;
  characters.XtoCP(characters.CPtoX(pos.ch, false) + std::max(x, 0), index, trailing);
  // A point on the right half of a character puts the caret after it. The result is clamped
  // between the row's start and one past its end.
  if (trailing) ++index;
  pos.ch = std::clamp(index, pos.ch, line.rowEnds[pos.row] + 1);
  return pos;
}

std::u16string CVLTextAreaModel::SelectedText() const {
  if (!selecting_) return {};
  const int32_t first = IndexOf(selectionStart_);
  // Place always keeps selectionStart_ before selectionEnd_, so the length is not negative.
  return std::u16string(text_.View().substr(first, IndexOf(selectionEnd_) - first));
}

void CVLTextAreaModel::StartShift() {
  if (!selecting_) anchor_ = caret_;
}

void CVLTextAreaModel::Place(const TextAreaPos& pos, bool shift, bool rememberX) {
  if (shift) StartShift();
  caret_ = pos;
  // Vertical moves pass rememberX false, so the column is kept across shorter rows.
  if (rememberX) rememberedX_ = XOf(caret_);
  if (!shift) {
    selecting_ = false;
    anchor_ = caret_;
    return;
  }
  // A selection exists only when the caret and anchor differ in line or character; a difference in
  // row alone does not count.
  selecting_ = !(anchor_.line == caret_.line && anchor_.ch == caret_.ch);
  selectionStart_ = Before(caret_, anchor_) ? caret_ : anchor_;
  selectionEnd_ = Before(caret_, anchor_) ? anchor_ : caret_;
}

void CVLTextAreaModel::MoveLeft(bool shift) {
  // Without Shift, an existing selection collapses to its start and the caret does not step.
  if (!shift && selecting_) return Place(selectionStart_, false, true);
  TextAreaPos pos = caret_;
  const TextAreaLine& line = lines_[pos.line];
  if (pos.ch > 0) {
    const char16_t* units = line.characters->Text();
    pos.ch -= pos.ch >= 2 && IsLowSurrogate(units[pos.ch - 1]) && IsHighSurrogate(units[pos.ch - 2]) ? 2 : 1;
    pos.row = line.RowOf(pos.ch);
  } else if (pos.line > 0) {
    const TextAreaLine& previous = lines_[--pos.line];
    pos.ch = previous.Length();
    pos.row = previous.RowCount() - 1;
  }
  Place(pos, shift, true);
}

void CVLTextAreaModel::MoveRight(bool shift) {
  if (!shift && selecting_) return Place(selectionEnd_, false, true);
  TextAreaPos pos = caret_;
  const TextAreaLine& line = lines_[pos.line];
  if (pos.ch < line.Length()) {
    const char16_t* units = line.characters->Text();
    pos.ch +=
        pos.ch + 1 < line.Length() && IsHighSurrogate(units[pos.ch]) && IsLowSurrogate(units[pos.ch + 1]) ? 2
                                                                                                          : 1;
    pos.row = line.RowOf(pos.ch);
  } else if (pos.line + 1 < static_cast<int32_t>(lines_.size())) {
    pos = {pos.line + 1, 0, 0};
  }
  Place(pos, shift, true);
}

void CVLTextAreaModel::MoveUp(bool shift) {
  const TextAreaPos from = !shift && selecting_ ? selectionStart_ : caret_;
  const int32_t row = AbsoluteRow(from);
  // On the first row the caret stays where it is; otherwise it goes to the remembered x on the row
  // above.
  Place(row > 0 ? PosAt(row - 1, rememberedX_) : from, shift, false);
}

void CVLTextAreaModel::MoveDown(bool shift) {
  const TextAreaPos from = !shift && selecting_ ? selectionEnd_ : caret_;
  const int32_t row = AbsoluteRow(from);
  Place(row + 1 < totalRows_ ? PosAt(row + 1, rememberedX_) : from, shift, false);
}

void CVLTextAreaModel::MoveHome(bool shift) {
  TextAreaPos pos = !shift && selecting_ ? selectionStart_ : caret_;
  pos.ch = lines_[pos.line].RowStart(pos.row);
  Place(pos, shift, true);
}

TextAreaPos CVLTextAreaModel::RowEndPos(int32_t line, int32_t row) const {
  return {line, row, lines_[line].rowEnds[row] + 1};
}

void CVLTextAreaModel::MoveEnd(bool shift) {
  const TextAreaPos from = !shift && selecting_ ? selectionEnd_ : caret_;
  Place(RowEndPos(from.line, from.row), shift, true);
}

void CVLTextAreaModel::MoveToPoint(int32_t absoluteRow, int32_t x, bool shift) {
  Place(PosAt(absoluteRow, x), shift, true);
}

void CVLTextAreaModel::SelectAll() {
  const int32_t last = static_cast<int32_t>(lines_.size()) - 1;
  Place({last, lines_[last].RowCount() - 1, lines_[last].Length()}, false, true);
  // Place has just cleared the selection; the anchor is then set by hand to the very start.
  anchor_ = {0, 0, 0};
  selectionStart_ = anchor_;
  selectionEnd_ = caret_;
  selecting_ = !(caret_ == anchor_);
}

int32_t CVLTextAreaModel::BreakEnd(int32_t line) const {
  // The index after the break that ends line: one unit past a CR or LF, two past CR LF, or the
  // text's length for the last line.
  return line + 1 < static_cast<int32_t>(lines_.size()) ? lines_[line + 1].start : text_.Length();
}

void CVLTextAreaModel::DeleteRange(int32_t first, int32_t end) {
  // The range is half-open, and RemoveChars takes the inclusive last index, hence end - 1.
  if (end > first) text_.RemoveChars(first, end - 1);
  RebuildKeepingCaret(first);
}

bool CVLTextAreaModel::DeleteSelection() {
  if (!selecting_) return false;
  DeleteRange(IndexOf(selectionStart_), IndexOf(selectionEnd_));
  return true;
}

HRESULT CVLTextAreaModel::Insert(std::u16string_view units) {
  const int32_t at = selecting_ ? IndexOf(selectionStart_) : CaretIndex();
  const int32_t removed = selecting_ ? IndexOf(selectionEnd_) - at : 0;
  // The length check comes before any change, so a refused insert keeps the selection and the
  // text.
  if (int64_t{text_.Length()} - removed + static_cast<int64_t>(units.size()) > CVLTextBuffer::kMaxLength)
    return E_FAIL;
  DeleteSelection();
  const HRESULT hr = text_.InsertString(at, units.data(), static_cast<int32_t>(units.size()));
  RebuildKeepingCaret(Failed(hr) ? at : at + static_cast<int32_t>(units.size()));
  return hr;
}

void CVLTextAreaModel::Backspace() {
  if (DeleteSelection()) return;
  const int32_t index = CaretIndex();
  if (caret_.ch > 0) {
    const char16_t* units = lines_[caret_.line].characters->Text();
    const int32_t width =
        caret_.ch >= 2 && IsLowSurrogate(units[caret_.ch - 1]) && IsHighSurrogate(units[caret_.ch - 2]) ? 2
                                                                                                        : 1;
    DeleteRange(index - width, index);
  } else if (caret_.line > 0) {
    const TextAreaLine& previous = lines_[caret_.line - 1];
    // At a line's start, Backspace removes the whole break before it, CR LF included, which joins
    // the two lines.
    DeleteRange(previous.start + previous.Length(), index);
  }
}

void CVLTextAreaModel::Delete() {
  if (DeleteSelection()) return;
  const TextAreaLine& line = lines_[caret_.line];
  const int32_t index = CaretIndex();
  if (caret_.ch < line.Length()) {
    const char16_t* units = line.characters->Text();
    const int32_t width = caret_.ch + 1 < line.Length() && IsHighSurrogate(units[caret_.ch]) &&
                                  IsLowSurrogate(units[caret_.ch + 1])
                              ? 2
                              : 1;
    DeleteRange(index, index + width);
  } else if (caret_.line + 1 < static_cast<int32_t>(lines_.size())) {
    DeleteRange(index, BreakEnd(caret_.line));
  }
}

int32_t CVLTextAreaModel::PageCount(int32_t visibleHeight, int32_t rowHeight) const {
  if (visibleHeight < 1) return 1;
  rowHeight = std::max(rowHeight, 1);
  const int32_t visibleRows = std::max(visibleHeight / rowHeight, 1);
  // Example: visible height 100 and row height 16 show 6 rows; 10 rows give 5 pages, with first
  // rows 0 to 4. An exact fit with pixels left over counts 2 pages.
  if (totalRows_ > visibleRows) return totalRows_ - visibleRows + 1;
  if (totalRows_ == visibleRows) return visibleHeight % rowHeight != 0 ? 2 : 1;
  return 1;
}

void CVLTextAreaModel::ScrollTo(int32_t row, int32_t visibleHeight, int32_t rowHeight) {
  firstVisibleRow_ = std::clamp(row, 0, PageCount(visibleHeight, rowHeight) - 1);
  // Scrolling to a row always aligns it with the top.
  hiddenPixels_ = 0;
}

void CVLTextAreaModel::KeepCaretInView(int32_t visibleHeight, int32_t rowHeight) {
  rowHeight = std::max(rowHeight, 1);
  const int32_t visibleRows = std::max(visibleHeight / rowHeight, 1);
  const int32_t row = AbsoluteRow(caret_);
  if (row < firstVisibleRow_) {
    firstVisibleRow_ = row;
    hiddenPixels_ = 0;
  } else if (row > firstVisibleRow_ + visibleRows - 1) {
    firstVisibleRow_ = row - visibleRows + 1;
  }
}

}  // namespace VL3D::UI
