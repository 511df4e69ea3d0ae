// The word tables and value forms of layout attributes.
#include <gtest/gtest.h>

#include "engine/ui/layout/word_tables.h"

namespace {

using namespace VL3D::UI;

// Each parser ignores case. A word missing from its table, or null, falls back to a default: 1 for
// alignment, 0 for direction. AnchorCodeToName gives "NONE" for both 9 and -1.
TEST(WordTables, WordsCompareIgnoringCaseAndUnknownWordsGiveTheDefault) {
  EXPECT_EQ(ParseAlignName("RIGHT"), 4u);
  EXPECT_EQ(ParseAlignName("Middle"), 0x20000u);
  EXPECT_EQ(ParseAlignName("sideways"), 1u);
  EXPECT_EQ(ParseAlignName(nullptr), 1u);
  EXPECT_EQ(ParseImageModeName("Horizonal"), 3);
  EXPECT_EQ(ParseImageModeName("horizontal"), 0);
  EXPECT_EQ(ParseCursorName("none"), 12);
  EXPECT_EQ(ParseCursorName("HAND"), 1);
  EXPECT_EQ(ParseVisualStateName("normal"), 0);
  EXPECT_EQ(ParseVisualStateName("Disabled"), 3);
  EXPECT_EQ(ParseAnchorName("Right_Bottom"), 8);
  EXPECT_EQ(ParseAnchorName("centre"), 0);
  EXPECT_STREQ(AnchorCodeToName(7), "RIGHT_TOP");
  EXPECT_STREQ(AnchorCodeToName(9), "NONE");
  EXPECT_STREQ(AnchorCodeToName(-1), "NONE");
  EXPECT_EQ(ParseDirectionName("right"), 1);
  EXPECT_EQ(ParseDirectionName(nullptr), 0);
}

// ParseLayoutCoordinate reads an optional sign and digits and stops at the first other character,
// so "12px" gives 12. Flags comes back as 4 only when '%' comes right after the number, even with
// no digits ("%"). Text with no digits gives 0, and values past int32 stop at INT32_MAX.
TEST(WordTables, Coordinates) {
  struct Case {
    const char* text;
    int32_t value;
    uint32_t flags;
  } cases[] = {
      {"50%", 50, 4},
      {"-20", -20, 0},
      {"+7", 7, 0},
      {"abc", 0, 0},
      {"%", 0, 4},
      {"", 0, 0},
      {"12px", 12, 0},
      {"99999999999", INT32_MAX, 0},
      // Only 31 characters count: the '%' at 32 is not seen.
      {"1000000000000000000000000000000%", INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    // Flags starts at 99, so each case also proves the parser writes flags on every path,
    // including a zero result.
    uint32_t flags = 99;
    EXPECT_EQ(ParseLayoutCoordinate(c.text, 4, flags), c.value) << c.text;
    EXPECT_EQ(flags, c.flags) << c.text;
  }
  uint32_t flags = 99;
  // Null text gives 0 and still clears flags to 0.
  EXPECT_EQ(ParseLayoutCoordinate(nullptr, 4, flags), 0);
  EXPECT_EQ(flags, 0u);
}

// A name must start with a letter, or '$' as in "$parentBox", and may then hold letters, digits
// and '_'. Spaces, '-', '.', a leading digit or '_', non-ASCII bytes, empty text and null all
// fail.
TEST(WordTables, ControlNamesAndOffsetPairs) {
  for (const char* good : {"a", "$parentBox", "Box_1", "Z9"}) EXPECT_TRUE(IsValidControlName(good)) << good;
  for (const char* bad : {"", "1a", "_a", "a b", "a-b", "a.b", "\xc4\xe3"}) {
    EXPECT_FALSE(IsValidControlName(bad)) << bad;
  }
  EXPECT_FALSE(IsValidControlName(nullptr));
  int32_t dx = -1, dy = -1;
  // The result is 1 only for two unsigned numbers joined by a comma; "2,3" sets dx to 2 and dy to
  // 3.
  EXPECT_EQ(ParseOffsetPair("2,3", dx, dy), 1);
  EXPECT_EQ(dx, 2);
  EXPECT_EQ(dy, 3);
  // A sign, a missing half, another separator, empty text or an overlong number each give 0.
  for (const char* bad : {"-2,3", ",3", "2,", "2", "2;3", "", "123456789012345,1"}) {
    EXPECT_EQ(ParseOffsetPair(bad, dx, dy), 0) << bad;
  }
  EXPECT_EQ(ParseOffsetPair(nullptr, dx, dy), 0);
}

}  // namespace

#include "engine/ui/layout/range_value.h"

namespace {

// ClampedPos keeps pos within min..max, but an inverted range gives min (50..10 at 30 gives 50).
// Fraction is (pos - min) / (max - min), e.g. 0..100 at 25 gives 0.25, and it is 0 when max <=
// min. The full int32 range at 0 gives 0.5, so the span 4294967295 must be worked out wider than
// 32 bits.
TEST(RangeValues, AnEmptyOrInvertedRangeHasNoFractionAndPositionsAreClamped) {
  struct Case {
    int32_t min, max, pos;
    int32_t clamped;
    double fraction;
  } cases[] = {
      {0, 100, 25, 25, 0.25},
      {0, 100, 250, 100, 1.0},
      {0, 100, -5, 0, 0.0},
      {10, 10, 10, 10, 0.0},
      {50, 10, 30, 50, 0.0},
      {INT32_MIN, INT32_MAX, 0, 0, 0.5},
      {INT32_MAX, INT32_MIN, 7, INT32_MAX, 0.0},
  };
  for (const Case& c : cases) {
    VL3D::UI::RangeValue range{c.min, c.max, c.pos};
    EXPECT_EQ(range.ClampedPos(), c.clamped) << c.min << ".." << c.max;
    EXPECT_NEAR(range.Fraction(), c.fraction, 1e-6) << c.min << ".." << c.max;
  }
}

}  // namespace
