// Rich layout over fonts of 6 pixels a character: rows of text and image
// pieces at a width, row heights, and widths too narrow to lay out.
#include "engine/ui/rich/rich_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ui/rich/rich_parser.h"
#include "tests/engine/ui/rich/rich_fakes.h"

using namespace VL3D::UI;
using orv::test::RichFakeResources;

namespace {

std::u16string U16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// Per paragraph "h<height>{row|row}", a row being its height and its
// pieces "e<element>:<first>-<last>/<width>".
std::string DumpRows(const RichDocument& document) {
  std::string out;
  for (const RichParagraph& paragraph : document.paragraphs) {
    if (!out.empty()) out += " ";
    out += "h" + std::to_string(paragraph.height) + "{";
    for (size_t r = 0; r < paragraph.rows.size(); ++r) {
      const RichRow& row = paragraph.rows[r];
      out += (r ? " | " : "") + std::to_string(row.height) + ":";
      for (const RichPiece& piece : row.pieces) {
        out += " e" + std::to_string(piece.element) + ":" + std::to_string(piece.first) + "-" +
               std::to_string(piece.last) + "/" + std::to_string(piece.width);
      }
    }
    out += "}";
  }
  return out;
}

}  // namespace

TEST(RichLayout, RowsAtAWidth) {
  const struct {
    const char* markup;
    int32_t width;
    const char* rows;
  } cases[] = {
      {"", 60, ""},
      {"hello", 60, "h17{17: e0:0-4/30}"},
      // One long word wraps inside the word.
      {"abcdefghijklmnopqrstuvwxy", 60, "h51{17: e0:0-9/60 | 17: e0:10-19/60 | 17: e0:20-24/30}"},
      {"abcdefghij", 64, "h17{17: e0:0-9/60}"},
      // The next element goes on where the last one ended.
      {"abcd<b>efgh</b>ij", 40, "h34{17: e0:0-3/24 e1:0-1/12 | 17: e1:2-3/12 e2:0-1/12}"},
      // A bigger font makes its row higher; the first row keeps its minimum.
      {"a<font size=7>b</font><br>c", 60, "h51{51: e0:0-0/6 e1:0-0/6} h17{17: e0:0-0/6}"},
      {"<br><br>", 60, "h17{17:} h17{17:}"},
      // A character wider than the whole row takes a row alone, counted full width.
      {"ab", 4, "h34{17: e0:0-0/4 | 17: e0:1-1/4}"},
      // Images: on the row when they fit, else on the next; as wide as the row: alone.
      {"abcd<img src=abcde width=40 height=10>", 60, "h32{17: e0:0-3/24 | 15: e1:0-0/40}"},
      {"ab<img src=abcde width=20 height=30>c", 60, "h35{35: e0:0-1/12 e1:0-0/20 e2:0-0/6}"},
      {"ab<img src=abcde width=58 height=10>c", 60, "h49{17: e0:0-1/12 | 15: e1:0-0/60 | 17: e2:0-0/6}"},
  };
  for (const auto& c : cases) {
    RichFakeResources resources;
    RichStyle base;
    std::strcpy(base.face, "Tahoma");
    RichDocument document = ParseRichText(U16(c.markup), &base, 5, resources);
    const int32_t content = LayoutRichDocument(document, c.width, 5);
    EXPECT_EQ(DumpRows(document), c.rows) << c.markup;
    int32_t sum = 0;
    for (const auto& paragraph : document.paragraphs) sum += paragraph.height;
    EXPECT_EQ(content, sum) << c.markup;
  }
}

TEST(RichLayout, TooNarrowKeepsTheParagraphsForALaterLayout) {
  RichFakeResources resources;
  RichStyle base;
  RichDocument document = ParseRichText(u"one<br>two", &base, 5, resources);
  EXPECT_EQ(LayoutRichDocument(document, 1, 5), 0);
  ASSERT_EQ(document.paragraphs.size(), 2u);
  EXPECT_TRUE(document.paragraphs[0].rows.empty());
  EXPECT_EQ(LayoutRichDocument(document, 100, 5), 34);
  EXPECT_EQ(document.paragraphs[1].rows.size(), 1u);
}

TEST(RichLayout, SurrogatePairsStayWhole) {
  RichFakeResources resources;
  RichStyle base;
  RichDocument document = ParseRichText(u"a\U0001F600b", &base, 5, resources);
  LayoutRichDocument(document, 6, 5);
  EXPECT_EQ(DumpRows(document), "h51{17: e0:0-0/6 | 17: e0:1-2/6 | 17: e0:3-3/6}");
}
