// Caret edges over a fixed-width shaper: every unit's edges, the units of a
// surrogate pair sharing one cluster, and x mapped back to units.
#include "platform/text/caret_edges.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_width_shaper.h"

using namespace platform::text;

namespace {

CaretEdges EdgesOf(std::u16string_view text, bool rightToLeft = false) {
  orv::test::FixedWidthShaper shaper(10);
  ShapedText shaped;
  shaper.Shape(text, rightToLeft, shaped);
  return CaretEdges(shaped);
}

}  // namespace

TEST(CaretEdges, UnitsMapToTheirClusterEdges) {
  // a, a surrogate pair (units 1 and 2), b: clusters at x 0, 10, 20.
  const CaretEdges edges = EdgesOf(u"a\U00020000b");
  ASSERT_EQ(edges.Length(), 4u);
  EXPECT_EQ(edges.Width(), 30);
  const struct {
    int32_t index;
    int32_t leading;
    int32_t trailing;
  } cases[] = {{0, 0, 10}, {1, 10, 20}, {2, 10, 20}, {3, 20, 30}, {4, 30, 30}, {5, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(edges.CpToX(c.index, false), c.leading) << c.index;
    EXPECT_EQ(edges.CpToX(c.index, true), c.trailing) << c.index;
  }
}

TEST(CaretEdges, XMapsToTheUnitUnderItAndTheNearerEdge) {
  const CaretEdges edges = EdgesOf(u"a\U00020000b");
  const struct {
    int32_t x;
    int32_t index;
    bool trailing;
  } cases[] = {{-1, -1, true}, {0, 0, false},  {4, 0, false}, {5, 0, true},   {9, 0, true},   {10, 1, false},
               {19, 1, true},  {20, 3, false}, {29, 3, true}, {30, 4, false}, {500, 4, false}};
  for (const auto& c : cases) {
    int32_t index = 99;
    bool trailing = false;
    edges.XToCp(c.x, index, trailing);
    EXPECT_EQ(index, c.index) << c.x;
    EXPECT_EQ(trailing, c.trailing) << c.x;
  }
}

TEST(CaretEdges, RightToLeftTextMirrorsTheEdges) {
  const CaretEdges edges = EdgesOf(u"abc", true);
  // Unit 0 is drawn rightmost: its leading edge is its right side.
  EXPECT_EQ(edges.CpToX(0, false), 30);
  EXPECT_EQ(edges.CpToX(0, true), 20);
  EXPECT_EQ(edges.CpToX(2, false), 10);
  EXPECT_EQ(edges.CpToX(2, true), 0);
  int32_t index = 0;
  bool trailing = false;
  edges.XToCp(28, index, trailing);
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(trailing);
  edges.XToCp(2, index, trailing);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(trailing);
}

TEST(CaretEdges, EmptyTextHasOnlyTheEndEdge) {
  const CaretEdges edges = EdgesOf(u"");
  EXPECT_EQ(edges.CpToX(0, false), 0);
  int32_t index = 7;
  bool trailing = true;
  edges.XToCp(5, index, trailing);
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(trailing);
  edges.XToCp(-5, index, trailing);
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(trailing);
}
