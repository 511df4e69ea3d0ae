// The text box's core ten characters wide over a shaper of 6 pixels a
// character: editing sequences with and without a password character, the
// clipboard, the mouse and the limits.
#include "engine/ui/widgets/text_box/text_box_model.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/widgets/edit_test_support.h"

using namespace VL3D::UI;
using Model = CVLTextBoxModel;

namespace {

using edit_test::SixPixelFont;

// Put and Take both fail while open is false, and Take also fails when nothing is held; puts
// counts only the Puts that succeeded.
class MemoryClipboard final : public ITextClipboard {
 public:
  bool Put(std::u16string_view text) override {
    if (!open) return false;
    held = text;
    ++puts;
    return true;
  }
  bool Take(std::u16string& text) override {
    if (!open || held.empty()) return false;
    text = held;
    return true;
  }
  std::u16string held;
  int puts = 0;
  bool open = true;
};

// U16 widens each ASCII byte to one unit; Ascii narrows back and shows any unit from 0x80 up as
// '?', so 0x4E2D reads as "?".
std::u16string U16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}
std::string Ascii(std::u16string_view units) {
  std::string out;
  for (char16_t unit : units) out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return out;
}

// font, buffer and clipboard are declared before model, so they are built before model(buffer)
// uses buffer and are destroyed after it.
struct Box {
  explicit Box(std::string_view text, int32_t caret = -1, char16_t password = 0) : model(buffer) {
    model.SetFont(&font);
    model.SetWidth(60);  // ten characters
    model.SetClipboard(&clipboard);
    // The listener is set before SetText, yet rows with no input expect zero changes, so SetText
    // itself must not call it.
    model.SetChangeListener([this] { ++changes; });
    model.SetPasswordChar(password);
    model.SetText(U16(text));
    // Place the caret with Home and Right, as a user would.
    if (caret >= 0) {
      model.OnKeyDown(Model::kKeyHome);
      // The caret is placed with keys, so scrolling starts from the same state a user would reach.
      for (int i = 0; i < caret; ++i) model.OnKeyDown(Model::kKeyRight);
    }
  }
  SixPixelFont font;
  CVLTextBuffer buffer;
  MemoryClipboard clipboard;
  Model model;
  int changes = 0;
};

// Input: ^ _ Shift down, up; < > [ ] Left, Right, Home, End; ! Delete;
// = Backspace; % & @ Ctrl+C, Ctrl+X, Ctrl+V; $ select all; ~ the unit 0xA0;
// # the unit 0x4E2D; any other character is typed.
void Feed(Model& model, std::string_view input) {
  for (char key : input) {
    switch (key) {
      case '^':
        model.OnKeyDown(Model::kKeyShift);
        break;
      case '_':
        model.OnKeyUp(Model::kKeyShift);
        break;
      case '<':
        model.OnKeyDown(Model::kKeyLeft);
        break;
      case '>':
        model.OnKeyDown(Model::kKeyRight);
        break;
      case '[':
        model.OnKeyDown(Model::kKeyHome);
        break;
      case ']':
        model.OnKeyDown(Model::kKeyEnd);
        break;
      case '!':
        model.OnKeyDown(Model::kKeyDelete);
        break;
      case '=':
        model.OnChar(8);
        break;
      case '%':
        model.OnChar(3);
        break;
      case '&':
        model.OnChar(24);
        break;
      case '@':
        model.OnChar(22);
        break;
      case '$':
        model.SelectAll();
        break;
      case '~':
        model.OnChar(0xA0);
        break;
      case '#':
        model.OnChar(0x4E2D);
        break;
      default:
        model.OnChar(static_cast<char16_t>(key));
        break;
    }
  }
}

struct Case {
  const char* name;
  const char* start;
  // The text given as start sets the caret at its end unless keys move it.
  int caret;  // -1: at the end
  char password;
  const char* clipboard;
  const char* input;
  const char* text;
  const char* display;
  int caretAfter;
  // The anchor comes first and may be larger than the end, as in "2-0" after Shift+Home from 2.
  const char* selection;  // "anchor-end", or "" for none
  // Index of the first character shown; with 10 of them visible, the caret column is caret minus
  // this.
  int firstVisible;
  int changes;
  const char* clipboardAfter;
};

// Formats anchor and end joined by '-', or "" when no selection, so the table can give selections
// as short strings.
std::string Selection(const Model& model) {
  if (!model.HasSelection()) return "";
  return std::to_string(model.Anchor()) + "-" + std::to_string(model.SelectionEnd());
}

// Worked row "eleventh char scrolls": ten 6-pixel characters fill the 60-pixel width, so typing
// "k" gives 11 characters and first visible 1, and CaretX is 6 * (11 - 1) = 60. In "backspace at
// first visible" the caret goes from 30 back to 20, the backspace removes "t", and caret 19 with
// first visible 9 again gives 60.
TEST(TextBoxModel, EditingTable) {
  // clang-format off
  const Case cases[] = {
    // name, start, caret, password, clipboard, input -> text, display, caret, selection, first visible, changes, clipboard
    {"type into empty", "", -1, 0, "", "ef", "ef", "ef", 2, "", 0, 2, ""},
    {"password letter", "", -1, '*', "", "e", "e", "*", 1, "", 0, 1, ""},
    {"password typing after text", "ab", -1, '*', "", "ef", "abef", "****", 4, "", 0, 2, ""},
    {"0x91-0xFF ignored, 0x100 up taken", "", -1, 0, "", "~#", "?", "?", 1, "", 0, 1, ""},
    {"shift end delete", "abcdef", 2, 0, "", "^]_!", "ab", "ab", 2, "", 0, 1, ""},
    {"shift home", "abcdef", 2, 0, "", "^[_", "abcdef", "abcdef", 0, "2-0", 0, 0, ""},
    {"left drops selection", "abcdef", 4, 0, "", "^<<_<", "abcdef", "abcdef", 1, "", 0, 0, ""},
    {"backspace on selection fires nothing", "abcdef", -1, 0, "", "^<<_=", "abcd", "abcd", 4, "", 0, 0, ""},
    {"delete on selection fires", "abcdef", -1, 0, "", "^<<_!", "abcd", "abcd", 4, "", 0, 1, ""},
    {"delete at end fires nothing", "abc", -1, 0, "", "!", "abc", "abc", 3, "", 0, 0, ""},
    {"backspace at start fires nothing", "abc", 0, 0, "", "=", "abc", "abc", 0, "", 0, 0, ""},
    {"delete in the middle", "abc", 1, 0, "", "!", "ac", "ac", 1, "", 0, 1, ""},
    {"typing replaces selection", "abcdef", 1, 0, "", "^>>_Z", "aZdef", "aZdef", 2, "", 0, 1, ""},
    {"eleventh char scrolls", "abcdefghij", -1, 0, "", "k", "abcdefghijk", "abcdefghijk", 11, "", 1, 1, ""},
    {"set text shows the end", "abcdefghijkl", -1, 0, "", "", "abcdefghijkl", "abcdefghijkl", 12, "", 2, 0, ""},
    {"home scrolls back", "abcdefghijkl", -1, 0, "", "[", "abcdefghijkl", "abcdefghijkl", 0, "", 0, 0, ""},
    {"right past edge scrolls one", "abcdefghijkl", 0, 0, "", ">>>>>>>>>>>", "abcdefghijkl", "abcdefghijkl", 11, "", 1, 0, ""},
    {"left before first visible", "abcdefghijkl", -1, 0, "", "<<<", "abcdefghijkl", "abcdefghijkl", 9, "", 2, 0, ""},
    {"backspace at first visible", "abcdefghijklmnopqrstuvwxyz0123", -1, 0, "", "<<<<<<<<<<=", "abcdefghijklmnopqrsuvwxyz0123", "abcdefghijklmnopqrsuvwxyz0123", 19, "", 9, 1, ""},
    {"copy and paste", "abcdef", 0, 0, "", "^>>_%]@", "abcdefab", "abcdefab", 8, "", 0, 1, "ab"},
    {"cut", "abcdef", 0, 0, "", "^>>_&", "cdef", "cdef", 0, "", 0, 1, "ab"},
    {"password copy refused", "abcd", 0, '*', "", "^>>_%", "abcd", "****", 2, "0-2", 0, 0, ""},
    {"password cut deletes without copying", "abcd", 0, '*', "zz", "^>>_&", "cd", "**", 0, "", 0, 1, "zz"},
    {"password paste refused", "ab", -1, '*', "zz", "@", "ab", "**", 2, "", 0, 1, "zz"},
    {"select all and type", "abc", 1, 0, "", "$X", "X", "X", 1, "", 0, 1, ""},
    {"paste over selection", "abcd", 0, 0, "ZZZ", "^>>_@", "ZZZcd", "ZZZcd", 3, "", 0, 1, "ZZZ"},
    {"paste past the edge scrolls", "abcdefgh", -1, 0, "ZZZZ", "@", "abcdefghZZZZ", "abcdefghZZZZ", 12, "", 2, 1, "ZZZZ"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets a fresh Box, so no change count, clipboard or scroll carries over between
    // rows.
    Box box(c.start, c.caret, static_cast<char16_t>(c.password));
    // The clipboard is filled after the Box is built and before the input, so paste rows see the
    // row's own text.
    box.clipboard.held = U16(c.clipboard);
    Feed(box.model, c.input);
    EXPECT_EQ(Ascii(box.model.Text().View()), c.text);
    EXPECT_EQ(Ascii(box.model.Display().View()), c.display);
    EXPECT_EQ(box.model.Caret(), c.caretAfter);
    EXPECT_EQ(Selection(box.model), c.selection);
    EXPECT_EQ(box.model.FirstVisible(), c.firstVisible);
    EXPECT_EQ(box.changes, c.changes);
    EXPECT_EQ(Ascii(box.clipboard.held), c.clipboardAfter);
    // The caret is drawn 6 pixels per character counted from the first visible one, not from the
    // start of the text.
    EXPECT_EQ(box.model.CaretX(), 6 * (box.model.Caret() - box.model.FirstVisible()));
    // Checked for every row: the scroll keeps the caret within the 60-pixel width and never shows
    // more than ten characters.
    EXPECT_LE(box.model.CaretX(), 60);
    EXPECT_LE(box.model.VisibleCount(), 10);
  }
}

TEST(TextBoxModel, ReadOnlyRefusesTypingButScriptEditsStillWork) {
  Box box("abc");
  box.model.SetReadOnly(true);
  // Typing, Delete, Backspace, Ctrl+V and Ctrl+X all leave "abc"; "^<_" leaves the caret after
  // "ab".
  Feed(box.model, "x^<_!=@&");
  EXPECT_EQ(Ascii(box.model.Text().View()), "abc");
  EXPECT_EQ(box.changes, 0);
  box.clipboard.held = u"Q";
  // Paste and InsertTextToCursor still edit in read-only mode, both at the caret after "ab".
  box.model.Paste();
  EXPECT_TRUE(Succeeded(box.model.InsertTextToCursor("R")));
  EXPECT_EQ(Ascii(box.model.Text().View()), "abQRc");
  EXPECT_EQ(box.changes, 0);  // script insertions fire nothing
}

TEST(TextBoxModel, InsertingIntoAPasswordBoxNeverShowsTheText) {
  Box box("ab", -1, '*');
  // The inserted units go into the real text while Display shows one mask character for each.
  ASSERT_TRUE(Succeeded(box.model.InsertTextToCursor("cd")));
  EXPECT_EQ(Ascii(box.model.Text().View()), "abcd");
  EXPECT_EQ(Ascii(box.model.Display().View()), "****");
  box.model.SetPasswordChar(0);
  // Clearing the password character makes Display show the real text again.
  EXPECT_EQ(Ascii(box.model.Display().View()), "abcd");
}

TEST(TextBoxModel, SetTextHoldsTheSelectionWithinTheText) {
  Box box("abcdefgh", 3);
  Feed(box.model, "^]_");  // selects 3-8
  // The old caret and selection reached 8; SetText to two characters puts the caret at the new
  // end, 2, and drops the selection.
  box.model.SetText(u"ab");
  EXPECT_EQ(box.model.Caret(), 2);
  EXPECT_FALSE(box.model.HasSelection());
  // After select all (0 to 2), Shift+Left moves the end from 2 to 1, which gives "0-1".
  Feed(box.model, "!$^<_");  // nothing to delete at the end; then a selection within the text
  EXPECT_EQ(Ascii(box.model.Text().View()), "ab");
  EXPECT_EQ(Selection(box.model), "0-1");
}

TEST(TextBoxModel, MouseClickAndDragPastTheRightEdge) {
  Box box("abcdefghijklmnop", 0);
  // x 10 falls in the second character, which spans 6 to 12; past its middle at 9 the caret goes
  // after it, to 2.
  box.model.OnMouseDown(10);  // inside the second character, trailing half
  EXPECT_EQ(box.model.Caret(), 2);
  box.model.OnMouseDrag(200);
  // Dragging past the right edge clamps the caret to the end, 16, and scrolls so the last ten
  // show: 16 - 10 = 6.
  EXPECT_EQ(box.model.Caret(), 16);
  EXPECT_EQ(box.model.SelectionEnd(), 16);
  EXPECT_EQ(box.model.Anchor(), 2);
  EXPECT_EQ(box.model.FirstVisible(), 6);
  // Dragging left of the box takes the caret to 0 and scrolls back to the start.
  box.model.OnMouseDrag(-5);
  EXPECT_EQ(box.model.FirstVisible(), 0);
  EXPECT_EQ(box.model.Caret(), 0);
}

TEST(TextBoxModel, LimitsAndAMissingClipboard) {
  Box box("ab");
  // A capacity's worth of units on top of the two already held is refused with E_INVALIDARG, and
  // nothing is inserted.
  EXPECT_EQ(box.model.InsertTextToCursor(std::string(CVLTextBuffer::kMaxCapacity, 'a')), E_INVALIDARG);
  box.clipboard.open = false;
  box.clipboard.held = u"zz";
  // With the clipboard closed, Ctrl+C stores nothing and Ctrl+V still deletes the selection.
  Feed(box.model, "$%@");
  EXPECT_EQ(Ascii(box.model.Text().View()), "");  // Ctrl+V deleted the selection, pasted nothing
  EXPECT_EQ(box.clipboard.puts, 0);
  box.model.SetClipboard(nullptr);
  box.model.SetText(u"ef");
  const int changes = box.changes;
  // A cut with no clipboard at all fires no change.
  Feed(box.model, "$&");  // a cut that cannot copy keeps the text
  EXPECT_EQ(Ascii(box.model.Text().View()), "ef");
  EXPECT_EQ(box.changes, changes);
}

}  // namespace
