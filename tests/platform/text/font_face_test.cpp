// Font look-up and faces over the installed fonts: every face the content
// names ends on a font that shows Chinese, and heights, weight and italic
// follow the logical-font rules.
#include "platform/text/font_face.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/text/font_lookup.h"

using namespace platform::text;

namespace {

int64_t CoverageSum(const GlyphBitmap& bitmap) {
  return std::accumulate(bitmap.coverage.begin(), bitmap.coverage.end(), int64_t{0});
}

// The mean x of the ink in the top and the bottom half of a glyph.
double InkCentre(const GlyphBitmap& bitmap, bool topHalf) {
  double sum = 0, weighted = 0;
  const int32_t from = topHalf ? 0 : bitmap.height / 2;
  const int32_t to = topHalf ? bitmap.height / 2 : bitmap.height;
  for (int32_t y = from; y < to; ++y) {
    for (int32_t x = 0; x < bitmap.width; ++x) {
      const double c = bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x];
      sum += c;
      weighted += c * x;
    }
  }
  return sum > 0 ? weighted / sum : 0;
}

}  // namespace

TEST(FontLookup, EveryNamedFaceEndsOnAFontThatShowsChinese) {
  // "宋体" as the content names it (converted from GBK), a Latin-only
  // Windows face, a face nobody has, and no face at all.
  for (const char* name : {"宋体", "Arial", "No Such Face 123", ""}) {
    FontFile file;
    ASSERT_TRUE(FindFontFile(name, 400, false, file)) << name;
    EXPECT_FALSE(file.path.empty());
    auto face = FontFace::Open(LogicalFont{name, -16, 400, false});
    ASSERT_NE(face, nullptr) << name;
    EXPECT_NE(face->GlyphIndex(U'中'), 0u) << name << " " << file.path;
    EXPECT_NE(face->GlyphIndex(U'A'), 0u) << name;
  }
}

TEST(FontFace, HeightsFollowTheLogicalFontRules) {
  const struct {
    int32_t height;
    int32_t cellHeight;   // 0: at least the em size
    int32_t pixelsPerEm;  // 0: below the cell height
  } cases[] = {{16, 16, 0}, {12, 12, 0}, {40, 40, 0}, {-16, 0, 16}, {-12, 0, 12}, {0, 0, 12}};
  for (const auto& c : cases) {
    auto face = FontFace::Open(LogicalFont{"宋体", c.height, 400, false});
    ASSERT_NE(face, nullptr);
    const TextMetrics& m = face->Metrics();
    EXPECT_EQ(m.height, m.ascent + m.descent) << c.height;
    EXPECT_EQ(m.internalLeading, m.height - face->PixelsPerEm()) << c.height;
    if (c.cellHeight != 0) {
      EXPECT_EQ(m.height, c.cellHeight);
      EXPECT_LT(face->PixelsPerEm(), c.cellHeight);
    }
    if (c.pixelsPerEm != 0) {
      EXPECT_EQ(face->PixelsPerEm(), c.pixelsPerEm);
      EXPECT_GE(m.height, c.pixelsPerEm);
    }
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_GT(m.aveCharWidth, 0);
    EXPECT_GE(m.maxCharWidth, m.aveCharWidth);
  }
}

TEST(FontFace, BoldAndItalicAreSynthesisedWhenTheFileHasNone) {
  auto regular = FontFace::Open(LogicalFont{"宋体", -24, 0, false});
  auto bold = FontFace::Open(LogicalFont{"宋体", -24, 700, false});
  auto italic = FontFace::Open(LogicalFont{"宋体", -24, 400, true});
  ASSERT_TRUE(regular && bold && italic);
  EXPECT_EQ(regular->Metrics().weight, 400u);  // weight 0 means normal
  EXPECT_EQ(regular->BoldWidening(), 0);
  EXPECT_EQ(bold->Metrics().weight, 700u);
  EXPECT_TRUE(italic->Metrics().italic);

  const uint32_t glyph = regular->GlyphIndex(U'l');
  GlyphBitmap plain, heavy, slanted;
  ASSERT_TRUE(regular->RasterizeGlyph(glyph, plain));
  ASSERT_TRUE(bold->RasterizeGlyph(glyph, heavy));
  ASSERT_TRUE(italic->RasterizeGlyph(glyph, slanted));
  ASSERT_GT(CoverageSum(plain), 0);
  EXPECT_GT(CoverageSum(heavy), CoverageSum(plain) * 5 / 4);
  // An upright stroke leans right: its top half sits right of its bottom half.
  EXPECT_NEAR(InkCentre(plain, true), InkCentre(plain, false), 0.5);
  EXPECT_GT(InkCentre(slanted, true), InkCentre(slanted, false) + 1.0);
}

TEST(FontFace, GlyphsSitOnTheBaselineInsideTheCell) {
  auto face = FontFace::Open(LogicalFont{"宋体", 20, 400, false});
  ASSERT_NE(face, nullptr);
  const TextMetrics& m = face->Metrics();
  for (char32_t c : {U'A', U'g', U'中', U'文'}) {
    GlyphBitmap bitmap;
    ASSERT_TRUE(face->RasterizeGlyph(face->GlyphIndex(c), bitmap));
    EXPECT_GT(CoverageSum(bitmap), 0) << static_cast<uint32_t>(c);
    EXPECT_EQ(bitmap.coverage.size(), static_cast<size_t>(bitmap.width) * bitmap.height);
    EXPECT_LE(bitmap.top, m.ascent + 1) << static_cast<uint32_t>(c);
    EXPECT_LE(bitmap.height - bitmap.top, m.descent + 1) << static_cast<uint32_t>(c);
  }
  GlyphBitmap space;
  EXPECT_TRUE(face->RasterizeGlyph(face->GlyphIndex(U' '), space));
  EXPECT_TRUE(space.coverage.empty());
  EXPECT_FALSE(face->RasterizeGlyph(0xFFFFFF, space));
}
