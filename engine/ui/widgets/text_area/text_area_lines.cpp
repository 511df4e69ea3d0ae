/*
 * Splits a text buffer into lines at line breaks, giving each line its own buffer bound to the
 * measuring font, and wraps each line into rows at a pixel width. SplitTextAreaLines returns lines
 * without rows; BuildAllTextAreaRows must run next to fill each line's row ends and number its
 * first row. Every character of a line falls on exactly one row.
 */
#include "engine/ui/widgets/text_area/text_area_lines.h"

#include <algorithm>
#include <string>

namespace VL3D::UI {
namespace {

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AddLine(std::vector<TextAreaLine>& lines, const char16_t* text, int32_t start, int32_t end,
             CVLMeasuringFont* font) {
  TextAreaLine& line = lines.emplace_back();
  line.start = start;
  line.characters = std::make_unique<CVLTextBuffer>();
  line.characters->SetTextN(text + start, end - start);
  line.characters->SetFont(font);
}

}  // namespace

// lower_bound finds the first row whose end is at or after ch. A ch just past a row's end
// therefore lands on the next row, and ch equal to the line's length lands on the last row.
int32_t TextAreaLine::RowOf(int32_t ch) const {
  const auto row = std::lower_bound(rowEnds.begin(), rowEnds.end(), ch);
  if (row == rowEnds.end()) return std::max(RowCount() - 1, 0);
  return static_cast<int32_t>(row - rowEnds.begin());
}

std::vector<TextAreaLine> SplitTextAreaLines(CVLTextBuffer& text, CVLMeasuringFont* font) {
  // TAB shows as one space and is stored as one.
  if (text.View().find(u'\t') != std::u16string_view::npos) {
    std::u16string spaced(text.View());
    std::replace(spaced.begin(), spaced.end(), u'\t', u' ');
    // The tabs are replaced in the caller's buffer itself, so the stored text changes too.
    text.SetTextN(spaced.data(), static_cast<int32_t>(spaced.size()));
  }
  const char16_t* units = text.Text();
  const int32_t length = text.Length();
  std::vector<TextAreaLine> lines;
  int32_t start = 0;
  // At most 65534 breaks split lines here; the final AddLine below makes at most 65535 lines, and
  // any later breaks stay inside the last line.
  for (int32_t i = 0; i < length && lines.size() + 1 < kTextAreaMaxLines; ++i) {
    if (units[i] != u'\n' && units[i] != u'\r') continue;
    AddLine(lines, units, start, i, font);
    // CR followed by LF is one break, so the next line starts after both units.
    if (units[i] == u'\r' && i + 1 < length && units[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Runs even for empty text or text ending in a break, so there is always at least one line.
  AddLine(lines, units, start, length, font);
  return lines;
}

void BuildTextAreaRows(TextAreaLine& line, int32_t width) {
  if (width < 1) width = kTextAreaNarrowWidth;
  line.rowEnds.clear();
  CVLTextBuffer& characters = *line.characters;
  const int32_t length = characters.Length();
  if (length == 0 || characters.Font() == nullptr) {
    // An empty line gets the single end -1. A line without a font becomes one row that holds the
    // whole line.
    line.rowEnds.push_back(length - 1);
    return;
  }
  const char16_t* units = characters.Text();
  int32_t first = 0;
  while (first < length) {
    // limit is the x where this row runs out, measured in the line's coordinates from the row's
    // first character.
    const int32_t limit = characters.CPtoX(first, false) + width;
    int32_t end = 0;
    bool trailing = false;
    characters.XtoCP(limit, end, trailing);
    // If the character found at the limit ends past it, the row stops one character earlier.
    if (characters.CPtoX(end, true) > limit) --end;
    end = std::max(end, first);  // a glyph wider than the row still takes it
    // A surrogate pair is never split across two rows.
    if (IsHighSurrogate(units[end]) && end + 1 < length && IsLowSurrogate(units[end + 1])) ++end;
    line.rowEnds.push_back(end);
    first = end + 1;
  }
}

int32_t BuildAllTextAreaRows(std::vector<TextAreaLine>& lines, int32_t width) {
  int32_t total = 0;
  for (TextAreaLine& line : lines) {
    BuildTextAreaRows(line, width);
    line.firstRow = total;
    total += line.RowCount();
  }
  return total;
}

}  // namespace VL3D::UI
