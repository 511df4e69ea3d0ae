// The text area widget: keys, clipboard and read-only editing, a silent
// SetText that must not leave the old lines behind, and the selection and
// caret it draws. Characters are 6 pixels wide, rows 16 high; the text
// starts 2 pixels in.
#include "engine/ui/widgets/text_area/text_area.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "tests/engine/ui/widgets/edit_test_support.h"
#include "tests/engine/ui/window/ui_fixtures.h"

using namespace VL3D::UI;
using namespace VL3D::UI::testing;

namespace {

using edit_test::MemoryClipboard;
using edit_test::SixPixelFont;

// Records each FillRect as its rectangle text and ignores images and text, so a draw leaves only
// the selection and caret fills to count and compare.
class FillPainter final : public IUiPainter {
 public:
  void DrawImage(IUiTexture&, float, const Rect&, int32_t, int32_t, Color) override {}
  void DrawImageStretched(IUiTexture&, float, const Rect&, const Rect&, Color) override {}
  HRESULT DrawTextOutlined(VL3D::CVLSpriteFont*, const char16_t*, int32_t, const Rect&, uint32_t, Color,
                           Color, int32_t) override {
    return S_OK;
  }
  HRESULT DrawTextShadowed(VL3D::CVLSpriteFont*, const char16_t*, int32_t, const Rect&, uint32_t, Color,
                           int32_t, int32_t, Color) override {
    return S_OK;
  }
  void FillRect(const Rect& rect, Color) override { fills.push_back(RectText(rect)); }
  std::vector<std::string> fills;
};

// Passed as the flags of the second button-down so that click extends the selection from the first
// click instead of placing a new caret.
constexpr uint32_t kShift = 0x4;

class TextAreaTest : public UiTest {
 public:
  TextAreaTest() {
    area = new CVLTextArea(&host);
    // With the 2-pixel text inset, ten 6-pixel characters fit the 64-pixel width and three
    // 16-pixel rows fit the 52-pixel height.
    Place(area, "area", nullptr, {0, 0, 64, 52});  // 10 characters a row, 3 rows
    area->UpdateLayout();
    area->Model().SetFont(&font);
    area->SetClipboard(&clipboard);
    // Passing false keeps this reset silent, so no test starts with an onchange already recorded.
    area->SetTextW(u"", false);
  }
  ~TextAreaTest() override { host.Destroy(area); }

  void Type(std::u16string_view units) {
    // Each UTF-16 unit goes through OnChar on its own; '\r' breaks the line and '\b' is a
    // backspace, as the first test shows.
    for (char16_t unit : units) area->OnChar(0, unit, 0);
  }
  std::u16string Text() const { return std::u16string(area->Text().View()); }

  SixPixelFont font;
  MemoryClipboard clipboard;
  CVLTextArea* area = nullptr;
};

TEST_F(TextAreaTest, KeysEditAcrossLines) {
  Type(u"ab\rcd");
  // The typed '\r' is stored as '\n', and the model splits the text into one line per break.
  EXPECT_EQ(Text(), u"ab\ncd");
  EXPECT_EQ(area->Model().Lines().size(), 2u);
  area->OnKeyDown(0, 0x26, 0);  // up: the end of "ab"
  Type(u"\b");
  EXPECT_EQ(Text(), u"a\ncd");
  area->OnKeyDown(0, 0x2E, 0);  // delete joins the lines
  EXPECT_EQ(Text(), u"acd");
  // End puts the caret after "acd", so the next delete has nothing after it.
  area->OnKeyDown(0, 0x23, 0);
  area->OnKeyDown(0, 0x2E, 0);  // delete at the end deletes nothing
  EXPECT_EQ(Text(), u"acd");
  area->OnKeyDown(0, 0x10, 0);  // shift down, home, shift up: selects the row
  area->OnKeyDown(0, 0x24, 0);
  area->OnKeyUp(0, 0x10, 0);
  Type(u"z");
  EXPECT_EQ(Text(), u"z");
}

// Another area starts with the frame's focus; the click must move both the frame's focused child
// and the keyboard focus to the clicked area.
TEST_F(TextAreaTest, AClickGivesTheAreaTheKeysOfItsFrame) {
  CVLFrame* frame = Frame("frame", nullptr, {0, 0, 200, 100});
  auto* other = new CVLTextArea(&host);
  Place(other, "other", frame, {0, 60, 60, 92});
  auto* clicked = new CVLTextArea(&host);
  Place(clicked, "clicked", frame, {100, 0, 160, 48});
  frame->SetFocusChild(other, true);
  EXPECT_EQ(clicked->OnLButtonDown(0, 110, 10), S_OK);
  EXPECT_EQ(frame->FocusedChild(), clicked);
  EXPECT_TRUE(clicked->IsFocus());
  host.Destroy(frame);
}

TEST_F(TextAreaTest, SilentSetTextRebuildsTheLines) {
  Type(u"first line\rsecond");
  owner.events.clear();
  // The old text had two lines; the silent SetText must leave one line, put the caret after "x"
  // and fire no onchange.
  area->SetTextW(u"x", false);
  EXPECT_TRUE(owner.Only("onchange").empty());
  ASSERT_EQ(area->Model().Lines().size(), 1u);
  EXPECT_EQ(area->Model().CaretIndex(), 1);
  Type(u"y");
  EXPECT_EQ(Text(), u"xy");
}

TEST_F(TextAreaTest, ClipboardAndReadOnly) {
  Type(u"hello");
  area->OnChar(0, 1, 0);     // ctrl+a
  area->OnChar(0, 0x18, 0);  // ctrl+x
  EXPECT_EQ(clipboard.held, u"hello");
  EXPECT_EQ(Text(), u"");
  // 0x16 is Ctrl+V; two pastes of the cut "hello" give the doubled text.
  area->OnChar(0, 0x16, 0);
  area->OnChar(0, 0x16, 0);
  EXPECT_EQ(Text(), u"hellohello");

  // From here typing, backspace, paste, delete and cut must all leave the text as it is.
  area->SetReadOnly(true);
  clipboard.held = u"zz";
  Type(u"q\b");
  area->OnChar(0, 0x16, 0);
  area->OnKeyDown(0, 0x2E, 0);
  area->OnChar(0, 0x18, 0);
  EXPECT_EQ(Text(), u"hellohello");
  area->OnChar(0, 1, 0);
  area->OnChar(0, 3, 0);  // copying still works
  EXPECT_EQ(clipboard.held, u"hellohello");
}

TEST_F(TextAreaTest, DrawsTheSelectionPerRowAndTheCaret) {
  // Fifteen characters wrap at ten a row.
  Type(u"abcdefghijklmno");  // rows "abcdefghij" and "klmno"
  FillPainter caretOnly;
  area->Draw(caretOnly, 0.0f);
  ASSERT_EQ(caretOnly.fills.size(), 1u);
  // The only fill is the caret after "o" on the second row: five characters of 6 pixels past the
  // 2-pixel start put it near x 32, and its top and bottom lie inside that row's 16 to 32 band.
  EXPECT_EQ(caretOnly.fills[0], "(33,18,35,30)");

  // (14 - 2) / 6 = 2 places the caret before "c"; the second click lands on row two at (20 - 2) /
  // 6 = 3, after "m".
  area->OnLButtonDown(0, 14, 4);        // before "c"
  area->OnLButtonDown(kShift, 20, 20);  // after "m"
  FillPainter painter;
  area->Draw(painter, 0.0f);
  ASSERT_EQ(painter.fills.size(), 3u);
  // Row one is selected from "c" at 2 + 2 * 6 = 14 to the row end at 2 + 10 * 6 = 62; row two from
  // the inset at 2 to 2 + 3 * 6 = 20; the third fill is the caret.
  EXPECT_EQ(painter.fills[0], "(14,0,62,16)");
  EXPECT_EQ(painter.fills[1], "(2,16,20,32)");
}

}  // namespace

namespace {

// Rows of 20 pixels in a 44-pixel area with 4 pixels taken give 40 pixels, so two rows fit, and
// one page is counted per first-row position: 3 rows give 2 pages and 5 rows give 5 - 2 + 1 = 4.
TEST_F(UiTest, TextAreaScrollBarShowsPagesOfRowsAndMovesThem) {
  owner.withArgs = true;
  auto* barStyle = new CVLScrollBar(&host);
  barStyle->SetName("bar");
  barStyle->SetSize(10, 44, false, false);
  owner.styles["bar"] = barStyle;
  auto* area = new CVLTextArea(&host);
  Place(area, "area", nullptr, {0, 0, 200, 44});
  area->SetRowHeight(20);
  // The bar is taken from the style named "bar" in the owner's styles.
  area->SetScrollBarStyle("bar");
  area->PrepareResources(&resources);
  area->SetRowHeight(20);
  area->UpdateLayout();
  ASSERT_NE(area->ScrollBar(), nullptr);

  // Two rows fit in 44 - 4: as many as fit show no bar, one more shows two pages.
  area->SetTextW(u"1\n2", false);
  EXPECT_FALSE(area->BarShown());
  area->SetTextW(u"1\n2\n3", false);
  EXPECT_TRUE(area->BarShown());
  EXPECT_EQ(area->ScrollBar()->Model().PageCount(), 2);
  // The 10-pixel-wide bar sits on the right edge, at 200 - 10 = 190.
  EXPECT_EQ(RectText(area->ScrollBar()->WindowRect()), "(190,0,200,44)");

  area->SetTextW(u"1\n2\n3\n4\n5", false);
  EXPECT_EQ(area->PageCount(), 4);
  area->SetCurPage(0);
  owner.events.clear();
  area->SetCurPage(1);
  EXPECT_EQ(area->CurPage(), 1);
  // A page change fires onscroll twice, once with an empty name and once under the area's name,
  // each carrying the new page.
  EXPECT_EQ(owner.Only("onscroll"), (std::vector<std::string>{":onscroll(1)", "area:onscroll(1)"}));
  // One wheel notch of -120 moves one page down, and the bar's position follows.
  area->OnMouseWheel(0, 50, 10, -120);
  EXPECT_EQ(area->CurPage(), 2);
  EXPECT_EQ(area->ScrollBar()->Model().Position(), 2);
  // Paging the bar's own model pages the area, so the two stay in step both ways.
  area->ScrollBar()->Model().SetCurPage(0);  // the bar's own arrows or thumb
  EXPECT_EQ(area->CurPage(), 0);
  // x 195 is inside the bar's 190 to 200 band, so the area hands the press to the bar.
  area->OnLButtonDown(0, 195, 20);
  EXPECT_EQ(area->ScrollBar()->VisualStateValue(), kStatePressed);
  area->OnLButtonUp(0, 195, 20);
  host.Destroy(area);
  host.Destroy(barStyle);
}

}  // namespace
