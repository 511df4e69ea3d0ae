// The lines of a text area's text and their rows at a width. A line is the
// text between two breaks (LF, CR, or CR LF as one break); its rows break
// between any two characters where the width runs out.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/text/text_buffer.h"

namespace VL3D {
class CVLMeasuringFont;
}

namespace VL3D::UI {

// Breaks beyond this many lines stay inside the last line as characters.
inline constexpr size_t kTextAreaMaxLines = 65535;
// A text width below 1 counts as this.
inline constexpr int32_t kTextAreaNarrowWidth = 12;

struct TextAreaLine {
  int32_t start = 0;     // index in the text of the first character
  int32_t firstRow = 0;  // rows of all lines before it
  std::unique_ptr<CVLTextBuffer> characters;
  // Per row the index in the line of its last character; -1 for the one row
  // of an empty line.
  std::vector<int32_t> rowEnds;

  int32_t Length() const { return characters->Length(); }
  int32_t RowCount() const { return static_cast<int32_t>(rowEnds.size()); }
  int32_t RowStart(int32_t row) const { return row == 0 ? 0 : rowEnds[row - 1] + 1; }
  // The row that holds character ch; the end of the line is on the last row.
  int32_t RowOf(int32_t ch) const;
};

// Splits text into lines; TABs in text become spaces. Rows are not built.
std::vector<TextAreaLine> SplitTextAreaLines(CVLTextBuffer& text, CVLMeasuringFont* font);
// Builds the rows of line at width; every row takes at least one character,
// so a glyph wider than the width has a row of its own.
void BuildTextAreaRows(TextAreaLine& line, int32_t width);
// Builds every line's rows and first rows; returns the total.
int32_t BuildAllTextAreaRows(std::vector<TextAreaLine>& lines, int32_t width);

}  // namespace VL3D::UI
