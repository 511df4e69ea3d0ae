// The text buffer: growth and limits, edits and refusals, and caret mapping
// over a fixed-width shaper and over HarfBuzz.
#include "engine/ui/text/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/measuring_font.h"
#include "platform/text/font_face.h"
#include "tests/support/fixed_width_shaper.h"

using VL3D::UI::CVLTextBuffer;

namespace {

class FakeFont final : public VL3D::CVLMeasuringFont {
 public:
  // The constructor's AddRef gives the stack object its own reference, which is why RefCount reads
  // 1 with no buffer holding it and 2 once a buffer does.
  explicit FakeFont(platform::text::ITextShaper* shaper) : shaper_(shaper) { AddRef(); }
  platform::text::ITextShaper* Shaper() override { return shaper_; }

 private:
  platform::text::ITextShaper* shaper_;
};

std::u16string Units(size_t count, char16_t unit = u'x') {
  return std::u16string(count, unit);
}

}  // namespace

TEST(TextBuffer, GrowsFrom256ByDoublingToTheLimit) {
  CVLTextBuffer buffer;
  EXPECT_EQ(buffer.Capacity(), 256);
  EXPECT_EQ(buffer.Length(), 0);
  EXPECT_EQ(buffer.Text()[0], 0);
  // The buffer also stores the terminator, so 255 units fill the 256 slots and the 256th unit
  // forces growth to 512.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(buffer.InsertChar(-1, u'a'), S_OK);
  EXPECT_EQ(buffer.Capacity(), 256);  // 255 units and the terminator
  ASSERT_EQ(buffer.InsertChar(-1, u'b'), S_OK);
  EXPECT_EQ(buffer.Capacity(), 512);
  EXPECT_EQ(buffer.View(), Units(255, u'a') + u"b");

  // Grow: twice a minimum of at least twice the capacity, else twice the
  // capacity, never above the limit; at the limit it refuses.
  const struct {
    int32_t minimum;
    int32_t capacity;
  } steps[] = {{-1, 1024},     {100, 2048},  {4096, 8192}, {4095, 16384},
               {40000, 80000}, {-1, 160000}, {-1, 320000}, {-1, 0x8FFFF}};
  for (const auto& s : steps) {
    ASSERT_EQ(buffer.Grow(s.minimum), S_OK) << s.minimum;
    EXPECT_EQ(buffer.Capacity(), s.capacity) << s.minimum;
  }
  EXPECT_EQ(buffer.Grow(-1), E_FAIL);
  EXPECT_EQ(buffer.Capacity(), 0x8FFFF);
  EXPECT_EQ(buffer.Length(), 256);  // the text stayed through every growth
  EXPECT_EQ(buffer.View(), Units(255, u'a') + u"b");
}

TEST(TextBuffer, LengthLimitsOfSetTextAndInsertion) {
  CVLTextBuffer buffer;
  // SetText accepts at most 0x8FFFD units, which needs a capacity of 0x8FFFF.
  const std::u16string longest = Units(0x8FFFD);
  ASSERT_EQ(buffer.SetText(longest.c_str()), S_OK);
  EXPECT_EQ(buffer.Length(), 0x8FFFD);
  EXPECT_EQ(buffer.Capacity(), 0x8FFFF);

  // One more unit is refused and the text stays.
  const std::u16string tooLong = Units(0x8FFFE, u'y');
  EXPECT_EQ(buffer.SetText(tooLong.c_str()), E_FAIL);
  EXPECT_EQ(buffer.SetTextN(tooLong.c_str(), 0x8FFFE), E_FAIL);
  EXPECT_EQ(buffer.Length(), 0x8FFFD);
  EXPECT_EQ(buffer.Text()[0], u'x');

  // Insertion still reaches 0x8FFFE, then stops.
  EXPECT_EQ(buffer.InsertString(0, u"yy", 2), E_FAIL);
  // Insertion may reach 0x8FFFE, one unit longer than SetText allows, with the terminator in the
  // last slot.
  ASSERT_EQ(buffer.InsertChar(0, u'z'), S_OK);
  EXPECT_EQ(buffer.Length(), 0x8FFFE);
  EXPECT_EQ(buffer.Text()[0x8FFFE], 0);
  EXPECT_EQ(buffer.InsertChar(-1, u'z'), E_FAIL);
  EXPECT_EQ(buffer.InsertString(-1, u"z", 1), E_FAIL);
  EXPECT_EQ(buffer.Length(), 0x8FFFE);
  EXPECT_EQ(buffer.Text()[0], u'z');
  EXPECT_EQ(buffer.Text()[1], u'x');
}

TEST(TextBuffer, EditsInsertAndRemoveUnits) {
  CVLTextBuffer buffer;
  ASSERT_EQ(buffer.SetTextMultiByte("a\xd6\xd0"
                                    "c"),
            S_OK);  // "a中c" in GBK
  EXPECT_EQ(buffer.View(), u"a中c");
  ASSERT_EQ(buffer.InsertChar(1, u'b'), S_OK);
  // The count of 2 limits the insertion, so the '!' is not taken.
  ASSERT_EQ(buffer.InsertString(4, u"de!", 2), S_OK);
  EXPECT_EQ(buffer.View(), u"ab中cde");
  // An index of -1 removes the last unit.
  ASSERT_EQ(buffer.RemoveChar(-1), S_OK);
  ASSERT_EQ(buffer.RemoveChar(0), S_OK);
  EXPECT_EQ(buffer.View(), u"b中cd");
  // The range is inclusive: removing 1..2 from "b中cd" takes both 中 and c, leaving "bd".
  ASSERT_EQ(buffer.RemoveChars(1, 2), S_OK);
  EXPECT_EQ(buffer.View(), u"bd");
  ASSERT_EQ(buffer.InsertString(1, u"--"), S_OK);
  EXPECT_EQ(buffer.View(), u"b--d");

  // A piece of the buffer's own text, even when inserting it makes it grow.
  ASSERT_EQ(buffer.SetText(Units(200).c_str()), S_OK);
  // The source points into the buffer itself while 300 units force growth from 256 to 512. The
  // result shows the 100 units were copied intact.
  ASSERT_EQ(buffer.InsertString(0, buffer.Text(), 100), S_OK);
  EXPECT_EQ(buffer.View(), Units(300));
  EXPECT_EQ(buffer.Capacity(), 512);
  ASSERT_EQ(buffer.SetTextN(buffer.Text() + 250, 5), S_OK);
  EXPECT_EQ(buffer.View(), Units(5));

  ASSERT_EQ(buffer.SetTextN(u"hello", 3), S_OK);
  EXPECT_EQ(buffer.View(), u"hel");
  // A zero count or a null source empties the text and still reports S_OK.
  for (const auto& empty : {buffer.SetTextN(u"hello", 0), buffer.SetTextN(nullptr, 4),
                            buffer.SetText(nullptr), buffer.SetTextMultiByte(nullptr)}) {
    EXPECT_EQ(empty, S_OK);
    EXPECT_EQ(buffer.Length(), 0);
  }
}

TEST(TextBuffer, RefusedOperationsLeaveTheTextIntact) {
  struct Case {
    const char* name;
    const char16_t* start;
    // Captureless lambdas convert to this plain function pointer.
    HRESULT (*operation)(CVLTextBuffer&);
  };
  const Case cases[] = {
      {"insert past the end", u"abc", [](CVLTextBuffer& b) { return b.InsertChar(4, u'x'); }},
      {"insert at -2", u"abc", [](CVLTextBuffer& b) { return b.InsertChar(-2, u'x'); }},
      {"remove last of empty", u"", [](CVLTextBuffer& b) { return b.RemoveChar(-1); }},
      {"remove first of empty", u"", [](CVLTextBuffer& b) { return b.RemoveChar(0); }},
      {"remove past the end", u"abc", [](CVLTextBuffer& b) { return b.RemoveChar(3); }},
      {"remove reversed range", u"abc", [](CVLTextBuffer& b) { return b.RemoveChars(2, 1); }},
      {"remove range past the end", u"abc", [](CVLTextBuffer& b) { return b.RemoveChars(1, 3); }},
      {"remove negative range", u"abc", [](CVLTextBuffer& b) { return b.RemoveChars(-1, 1); }},
      {"insert string past the end", u"abc", [](CVLTextBuffer& b) { return b.InsertString(4, u"x"); }},
      {"insert string at -5", u"abc", [](CVLTextBuffer& b) { return b.InsertString(-5, u"x"); }},
      {"insert string with count -2", u"abc", [](CVLTextBuffer& b) { return b.InsertString(0, u"x", -2); }},
      {"insert null string", u"abc", [](CVLTextBuffer& b) { return b.InsertString(0, nullptr, 3); }},
  };
  for (const Case& c : cases) {
    CVLTextBuffer buffer;
    ASSERT_EQ(buffer.SetText(c.start), S_OK);
    // Each operation below is refused. Unlike -1, -2 is no insert position. RemoveChars ends are
    // inclusive, so (1, 3) reaches past "abc". A negative count other than -1 is refused.
    EXPECT_TRUE(Failed(c.operation(buffer))) << c.name;
    EXPECT_EQ(buffer.View(), std::u16string_view(c.start)) << c.name;
    // The terminator must still sit right after the kept text.
    EXPECT_EQ(buffer.Text()[buffer.Length()], 0) << c.name;
  }
}

TEST(TextBuffer, CaretMappingWithAFixedWidthShaper) {
  orv::test::FixedWidthShaper shaper(8);
  FakeFont font(&shaper);
  CVLTextBuffer buffer;
  buffer.SetFont(&font);
  EXPECT_EQ(font.RefCount(), 2);
  ASSERT_EQ(buffer.SetText(u"ab\U00020000c"), S_OK);  // a surrogate pair at 2..3

  const struct {
    int32_t index;
    bool trailing;
    int32_t x;
  } edges[] = {{0, false, 0},  {0, true, 8},  {1, true, 16}, {2, false, 16},
               {3, false, 16}, {3, true, 24}, {4, true, 32}, {5, false, 32}};
  for (const auto& e : edges) EXPECT_EQ(buffer.CPtoX(e.index, e.trailing), e.x) << e.index;

  const struct {
    int32_t x;
    int32_t index;
    bool trailing;
  } points[] = {{-30, 0, false}, {0, 0, false}, {3, 0, false}, {4, 0, true},  {17, 2, false},
                {23, 2, true},   {31, 4, true}, {32, 4, true}, {999, 4, true}};
  for (const auto& p : points) {
    // The -7 shows whether XtoCP actually wrote the index.
    int32_t index = -7;
    bool trailing = false;
    EXPECT_EQ(buffer.XtoCP(p.x, index, trailing), S_OK);
    EXPECT_EQ(index, p.index) << p.x;
    EXPECT_EQ(trailing, p.trailing) << p.x;
  }
  // One analysis served every mapping; a change asks for a new one.
  EXPECT_EQ(shaper.calls, 1);
  ASSERT_EQ(buffer.InsertChar(0, u'z'), S_OK);
  EXPECT_EQ(buffer.CPtoX(1, false), 8);
  EXPECT_EQ(shaper.calls, 2);

  // An empty text maps every x to its start.
  ASSERT_EQ(buffer.SetText(nullptr), S_OK);
  for (int32_t x : {-5, 0, 5}) {
    int32_t index = -7;
    bool trailing = true;
    EXPECT_EQ(buffer.XtoCP(x, index, trailing), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(trailing);
  }

  // Measuring off: no analysis, everything maps to 0.
  ASSERT_EQ(buffer.SetText(u"abc"), S_OK);
  buffer.SetMeasuring(false);
  // With measuring off, CPtoX gives 0 and XtoCP gives index 0 without calling the shaper.
  EXPECT_EQ(buffer.CPtoX(2, true), 0);
  const int callsBefore = shaper.calls;
  int32_t index = -7;
  bool trailing = true;
  EXPECT_EQ(buffer.XtoCP(20, index, trailing), S_OK);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(shaper.calls, callsBefore);

  buffer.SetFont(nullptr);
  EXPECT_EQ(font.RefCount(), 1);
}

TEST(TextBuffer, WithoutAFontOrItsShaperNothingIsMeasured) {
  CVLTextBuffer buffer;
  ASSERT_EQ(buffer.SetText(u"abc"), S_OK);
  int32_t index = -7;
  bool trailing = true;
  // Without a font, XtoCP fails but still sets the index to 0, and CPtoX gives 0.
  EXPECT_EQ(buffer.XtoCP(10, index, trailing), E_FAIL);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(buffer.CPtoX(2, true), 0);
  FakeFont faceless(nullptr);
  buffer.SetFont(&faceless);
  EXPECT_EQ(buffer.XtoCP(10, index, trailing), E_FAIL);
  // A font without a shaper leaves the analysis still pending.
  EXPECT_TRUE(buffer.NeedsAnalysis());
  {
    CVLTextBuffer holder;
    holder.SetFont(&faceless);
    // The holder buffer takes a third reference, which its destructor gives back.
    EXPECT_EQ(faceless.RefCount(), 3);
  }
  EXPECT_EQ(faceless.RefCount(), 2);  // the destructor released its reference
  buffer.SetFont(nullptr);
}

TEST(TextBuffer, CaretMappingWithHarfBuzzRoundTrips) {
  // This opens a real face through the platform font code, so the glyph widths come from that
  // face.
  auto face = platform::text::FontFace::Open(platform::text::LogicalFont{"宋体", 12, 400, false});
  ASSERT_NE(face, nullptr);
  platform::text::HarfBuzzShaper shaper(*face);
  FakeFont font(&shaper);
  CVLTextBuffer buffer;
  buffer.SetFont(&font);
  ASSERT_EQ(buffer.SetText(u"中文 Latin 123"), S_OK);
  for (int32_t i = 0; i < buffer.Length(); ++i) {
    const int32_t left = buffer.CPtoX(i, false);
    const int32_t right = buffer.CPtoX(i, true);
    // Every unit must have a positive width for the round trip below to mean anything.
    ASSERT_LT(left, right) << i;
    int32_t index = -1;
    bool trailing = true;
    ASSERT_EQ(buffer.XtoCP(left, index, trailing), S_OK);
    EXPECT_EQ(index, i);
    EXPECT_FALSE(trailing);
    ASSERT_EQ(buffer.XtoCP(right - 1, index, trailing), S_OK);
    EXPECT_EQ(index, i);
    // Only a unit wider than one pixel has room for a point right of its middle, so only then can
    // right - 1 report a trailing edge.
    if (right - left > 1) {
      EXPECT_TRUE(trailing) << i;
    }
  }
  // The test expects the first ideograph's advance to equal the face's pixels per em.
  EXPECT_EQ(buffer.CPtoX(0, true), face->PixelsPerEm());
  buffer.SetFont(nullptr);
}
