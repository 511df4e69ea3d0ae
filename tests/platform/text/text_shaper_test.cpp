// The HarfBuzz shaper on an installed face, checked by relations only: the
// exact advances belong to the font.
#include "platform/text/text_shaper.h"

#include <gtest/gtest.h>

#include "platform/text/caret_edges.h"
#include "platform/text/font_face.h"

using namespace platform::text;

namespace {

class ShaperTest : public testing::Test {
 protected:
  void SetUp() override {
    face_ = FontFace::Open(LogicalFont{"宋体", -16, 400, false});
    ASSERT_NE(face_, nullptr);
    shaper_ = std::make_unique<HarfBuzzShaper>(*face_);
  }

  ShapedText Shape(std::u16string_view text, bool rightToLeft = false) {
    ShapedText shaped;
    EXPECT_TRUE(shaper_->Shape(text, rightToLeft, shaped));
    return shaped;
  }

  std::unique_ptr<FontFace> face_;
  std::unique_ptr<HarfBuzzShaper> shaper_;
};

}  // namespace

TEST_F(ShaperTest, WidthIsTheSumOfTheParts) {
  const ShapedText a = Shape(u"Hello");
  const ShapedText b = Shape(u"中文");
  const ShapedText ab = Shape(u"Hello中文");
  EXPECT_GT(a.width, 0);
  EXPECT_EQ(ab.width, a.width + b.width);
  // Ideographs are square: an em each.
  EXPECT_EQ(b.width, 2 * face_->PixelsPerEm());
  EXPECT_EQ(Shape(u"").width, 0);
  EXPECT_TRUE(Shape(u"").glyphs.empty());
}

TEST_F(ShaperTest, BoldIsWiderAndShapingIsRepeatable) {
  auto bold = FontFace::Open(LogicalFont{"宋体", -16, 700, false});
  ASSERT_NE(bold, nullptr);
  HarfBuzzShaper boldShaper(*bold);
  ShapedText heavy;
  ASSERT_TRUE(boldShaper.Shape(u"abc", false, heavy));
  const ShapedText plain = Shape(u"abc");
  EXPECT_EQ(heavy.width, plain.width + 3 * bold->BoldWidening() / 64);
  const ShapedText again = Shape(u"abc");
  EXPECT_EQ(again.width, plain.width);
  ASSERT_EQ(again.glyphs.size(), plain.glyphs.size());
  for (size_t i = 0; i < plain.glyphs.size(); ++i) EXPECT_EQ(again.glyphs[i].glyph, plain.glyphs[i].glyph);
}

TEST_F(ShaperTest, CaretEdgesAreMonotonicAndClustersStayWhole) {
  // Latin, Chinese, a digit run, a combining acute on e, a surrogate pair.
  const std::u16string text = u"ab 中文 123 e\u0301x\U0002000Ay";
  const CaretEdges edges(Shape(text));
  ASSERT_EQ(edges.Length(), text.size());
  int32_t previous = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i) {
    const int32_t leading = edges.CpToX(i, false);
    const int32_t trailing = edges.CpToX(i, true);
    EXPECT_GE(leading, previous) << i;
    EXPECT_GE(trailing, leading) << i;
    previous = leading;
  }
  EXPECT_EQ(edges.CpToX(static_cast<int32_t>(text.size()), false), edges.Width());

  const auto at = [&](char16_t unit) { return static_cast<int32_t>(text.find(unit)); };
  const int32_t e = at(u'e');
  EXPECT_EQ(edges.CpToX(e, false), edges.CpToX(e + 1, false));  // the mark joins its base
  EXPECT_EQ(edges.CpToX(e, true), edges.CpToX(e + 1, true));
  const int32_t high = at(u'\xD840');
  EXPECT_EQ(edges.CpToX(high, false), edges.CpToX(high + 1, false));
  EXPECT_EQ(edges.CpToX(high, true), edges.CpToX(high + 1, true));
  EXPECT_GT(edges.CpToX(high, true), edges.CpToX(high, false));

  // Every x inside the text maps back to a unit whose edges surround it.
  for (int32_t x = 0; x < edges.Width(); ++x) {
    int32_t index = -1;
    bool trailing = false;
    edges.XToCp(x, index, trailing);
    ASSERT_GE(index, 0) << x;
    EXPECT_LE(edges.CpToX(index, false), x) << x;
    EXPECT_GT(edges.CpToX(index, true), x) << x;
  }
}

TEST_F(ShaperTest, LettersKeepTheirScriptsDirection) {
  // Latin in right-to-left reading stays left to right.
  const ShapedText latin = Shape(u"abc", true);
  ASSERT_EQ(latin.glyphs.size(), 3u);
  EXPECT_FALSE(latin.rightToLeft);
  EXPECT_EQ(latin.glyphs.front().cluster, 0u);
  // Hebrew runs right to left whatever the reading order: the first letter
  // is the rightmost glyph.
  const ShapedText hebrew = Shape(u"\u05D0\u05D1\u05D2");
  ASSERT_EQ(hebrew.glyphs.size(), 3u);
  EXPECT_TRUE(hebrew.rightToLeft);
  EXPECT_EQ(hebrew.glyphs.front().cluster, 2u);
  EXPECT_EQ(hebrew.glyphs.back().cluster, 0u);
  // Text without letters follows the reading order.
  EXPECT_TRUE(Shape(u"12.", true).rightToLeft);
  EXPECT_FALSE(Shape(u"12.", false).rightToLeft);
}
