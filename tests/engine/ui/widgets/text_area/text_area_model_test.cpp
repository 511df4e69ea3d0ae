// The text area's core over a shaper of 6 pixels a character: lines and
// rows, editing sequences, pages and the visible row.
#include "engine/ui/widgets/text_area/text_area_model.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/widgets/edit_test_support.h"

using namespace VL3D::UI;

namespace {

using edit_test::SixPixelFont;

std::u16string U16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// "start:text/rowEnds" per line.
std::string DumpLines(const CVLTextAreaModel& model) {
  std::string out;
  for (const TextAreaLine& line : model.Lines()) {
    if (!out.empty()) out += " ";
    out += std::to_string(line.start) + ":";
    for (char16_t unit : line.characters->View()) out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    out += "/";
    for (size_t i = 0; i < line.rowEnds.size(); ++i) out += (i ? "," : "") + std::to_string(line.rowEnds[i]);
  }
  return out;
}

struct Area {
  explicit Area(std::u16string_view text, int32_t width = 30) : model(buffer) {
    model.SetFont(&font);
    model.SetWidth(width);
    model.SetText(text);
  }
  SixPixelFont font;
  CVLTextBuffer buffer;
  CVLTextAreaModel model;
};

// Keys: < > ^ v [ ] (left, right, up, down, home, end), each with S before
// it for Shift; b backspace, d delete, n a line break, A select all, x y z
// typed.
void Press(CVLTextAreaModel& model, std::string_view keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool shift = keys[i] == 'S';
    const char key = shift ? keys[++i] : keys[i];
    switch (key) {
      case '<':
        model.MoveLeft(shift);
        break;
      case '>':
        model.MoveRight(shift);
        break;
      case '^':
        model.MoveUp(shift);
        break;
      case 'v':
        model.MoveDown(shift);
        break;
      case '[':
        model.MoveHome(shift);
        break;
      case ']':
        model.MoveEnd(shift);
        break;
      case 'b':
        model.Backspace();
        break;
      case 'd':
        model.Delete();
        break;
      case 'n':
        model.Insert(u"\n");
        break;
      case 'A':
        model.SelectAll();
        break;
      default:
        model.Insert(std::u16string(1, static_cast<char16_t>(key)));
        break;
    }
  }
}

}  // namespace

TEST(TextAreaModel, LinesAndRows) {
  const struct {
    const char* text;
    int32_t width;
    const char* lines;
  } cases[] = {
      {"", 30, "0:/-1"},
      {"ab\ncd\ne", 30, "0:ab/1 3:cd/1 6:e/0"},
      {"ab\r\ncd\re", 30, "0:ab/1 4:cd/1 7:e/0"},
      {"a\tb", 30, "0:a b/2"},
      {"abc\n", 30, "0:abc/2 4:/-1"},
      {"\r\n\n", 30, "0:/-1 2:/-1 3:/-1"},
      {"abcdefghijkl", 30, "0:abcdefghijkl/4,9,11"},
      {"abcdefghij", 30, "0:abcdefghij/4,9"},
      {"abcdef", 35, "0:abcdef/4,5"},
      // A glyph wider than the row still takes one, so rows always advance.
      {"abc", 4, "0:abc/0,1,2"},
      {"abcde", 0, "0:abcde/1,3,4"},
  };
  for (const auto& c : cases) {
    Area area(U16(c.text), c.width);
    EXPECT_EQ(DumpLines(area.model), c.lines) << c.text;
  }
  Area tab(u"a\tb");
  EXPECT_EQ(tab.buffer.View(), u"a b");  // stored as a space too

  // A surrogate pair is never split between rows.
  Area pair(u"a\U0001F600b", 6);
  EXPECT_EQ(pair.model.Lines()[0].rowEnds, (std::vector<int32_t>{0, 2, 3}));

  Area counted(u"ab\ncdefghijk\n");
  EXPECT_EQ(counted.model.TotalRows(), 4);
  EXPECT_EQ(counted.model.Lines()[2].firstRow, 3);
}

TEST(TextAreaModel, EditingSequences) {
  const struct {
    const char* text;
    const char* keys;
    const char* result;
    int32_t caret;
    const char* selected;
  } cases[] = {
      {"", "", "", 0, ""},
      {"ab\ncd", "", "ab\ncd", 5, ""},
      // Left at the start of a line goes to the end of the previous one.
      {"ab\ncd", "<<<", "ab\ncd", 2, ""},
      {"ab\ncd", "<<<>", "ab\ncd", 3, ""},
      // Delete at the end of a line joins; at the end of the text it does nothing.
      {"ab\ncd", "<<<d", "abcd", 2, ""},
      {"ab\r\ncd", "<<<d", "abcd", 2, ""},
      {"abc", "d", "abc", 3, ""},
      {"abc", "<<d", "ac", 1, ""},
      {"ab\r\ncd", "<<b", "abcd", 2, ""},
      {"abc", "bb", "a", 1, ""},
      {"", "b<d", "", 0, ""},
      // Rows: Home and End act on the caret's row; Up and Down keep x.
      {"abcdefghij", "[", "abcdefghij", 5, ""},
      {"abcdefghij", "^]x", "abcdexfghij", 6, ""},
      {"abcdefghijkl", "[^^>>Sv", "abcdefghijkl", 7, "cdefg"},
      {"abcdefghijkl", "[^^>>SvSv", "abcdefghijkl", 12, "cdefghijkl"},
      {"ab\ncdef", "^<Sv", "ab\ncdef", 4, "b\nc"},
      // Without Shift a move ends the selection at its matching side.
      {"abcd", "S<S<<", "abcd", 2, ""},
      {"abcd", "S<S<>", "abcd", 4, ""},
      {"abcdefghijkl", "[^^>>Svv", "abcdefghijkl", 12, ""},
      {"abcdefghijkl", "[^^>>Sv^", "abcdefghijkl", 2, ""},
      // Typing replaces the selection; breaks split lines.
      {"hello", "Ax", "x", 1, ""},
      {"hello", "Ab", "", 0, ""},
      {"ab", "<n", "a\nb", 2, ""},
      {"ab\ncd", "A", "ab\ncd", 5, "ab\ncd"},
      {"ab\ncd", "S^S[", "ab\ncd", 0, "ab\ncd"},
  };
  for (const auto& c : cases) {
    Area area(U16(c.text));
    Press(area.model, c.keys);
    EXPECT_EQ(area.buffer.View(), U16(c.result)) << c.text << " / " << c.keys;
    EXPECT_EQ(area.model.CaretIndex(), c.caret) << c.text << " / " << c.keys;
    EXPECT_EQ(area.model.SelectedText(), U16(c.selected)) << c.text << " / " << c.keys;
  }
}

TEST(TextAreaModel, SurrogatePairsMoveAndDeleteWhole) {
  Area area(u"a\U0001F600b");
  Press(area.model, "<<");
  EXPECT_EQ(area.model.CaretIndex(), 1);
  Press(area.model, ">");
  EXPECT_EQ(area.model.CaretIndex(), 3);
  Press(area.model, "b");
  EXPECT_EQ(area.buffer.View(), u"ab");
  Press(area.model, "<");
  EXPECT_EQ(area.model.CaretIndex(), 0);
}

TEST(TextAreaModel, SettingTheTextAlwaysRebuildsTheLines) {
  Area area(u"one\ntwo\nthree");
  ASSERT_EQ(area.model.Lines().size(), 3u);
  ASSERT_EQ(area.model.SetText(u"x"), S_OK);
  EXPECT_EQ(DumpLines(area.model), "0:x/0");
  EXPECT_EQ(area.model.CaretIndex(), 1);
  Press(area.model, "<d");  // works on the new lines, not on stale starts
  EXPECT_EQ(area.buffer.View(), u"");
}

TEST(TextAreaModel, WidthChangeRebuildsRowsAndKeepsTheCaretCharacter) {
  Area area(u"abcdefghij");
  Press(area.model, "<<<");
  EXPECT_EQ(area.model.Caret(), (TextAreaPos{0, 1, 7}));
  area.model.SetWidth(60);
  EXPECT_EQ(area.model.TotalRows(), 1);
  EXPECT_EQ(area.model.Caret(), (TextAreaPos{0, 0, 7}));
  EXPECT_EQ(area.model.XOf(area.model.Caret()), 42);
}

TEST(TextAreaModel, ClicksFindTheCharacterUnderThePoint) {
  Area area(u"abcdefghij\nxy");
  area.model.MoveToPoint(1, 14, false);  // row 1, past the middle of 'g'
  EXPECT_EQ(area.model.CaretIndex(), 7);
  area.model.MoveToPoint(9, 100, true);  // below the text: the last row's end
  EXPECT_EQ(area.model.CaretIndex(), 13);
  EXPECT_EQ(area.model.SelectedText(), u"hij\nxy");
  area.model.MoveToPoint(0, -5, false);
  EXPECT_EQ(area.model.CaretIndex(), 0);
  EXPECT_FALSE(area.model.HasSelection());
}

TEST(TextAreaModel, PagesAndTheCaretKeptInView) {
  const struct {
    const char* text;
    int32_t visibleHeight;
    int32_t pages;
  } cases[] = {
      {"1\n2\n3\n4", 64, 1},                              // exactly as many rows as fit
      {"1\n2\n3\n4", 70, 2},                              // as many, with a part row left over
      {"1\n2\n3\n4\n5", 64, 2},                           // one row more
      {"1\n2", 64, 1},          {"1\n2\n3\n4\n5", 0, 1},  // no room: no bar
      {"1\n2\n3\n4\n5", 8, 5},                            // less than a row counts as one
  };
  for (const auto& c : cases) {
    Area area(U16(c.text));
    EXPECT_EQ(area.model.PageCount(c.visibleHeight, 16), c.pages) << c.text << " " << c.visibleHeight;
  }

  std::u16string text;
  for (int i = 0; i < 20; ++i) text += u"line\n";
  Area area(text);
  area.model.KeepCaretInView(64, 16);
  EXPECT_EQ(area.model.FirstVisibleRow(), 17);
  for (int i = 0; i < 18; ++i) area.model.MoveUp(false);
  area.model.KeepCaretInView(64, 16);
  EXPECT_EQ(area.model.FirstVisibleRow(), 2);
  area.model.ScrollTo(99, 64, 16);
  EXPECT_EQ(area.model.FirstVisibleRow(), 17);
  area.model.ScrollTo(-3, 64, 16);
  EXPECT_EQ(area.model.FirstVisibleRow(), 0);
}

TEST(TextAreaModel, AnInsertionPastTheLimitChangesNothing) {
  Area area(u"ab");
  area.model.SelectAll();
  const std::u16string huge(CVLTextBuffer::kMaxLength, u'x');
  EXPECT_EQ(area.model.Insert(huge.substr(0, CVLTextBuffer::kMaxLength - 1)), S_OK);
  EXPECT_EQ(area.buffer.Length(), CVLTextBuffer::kMaxLength - 1);
  EXPECT_EQ(area.model.Insert(u"yz"), E_FAIL);
  EXPECT_EQ(area.buffer.Length(), CVLTextBuffer::kMaxLength - 1);
}
