// The cache of shaped runs: lines, single-line runs, and shaping each string
// once until the cache starts again.
#include "platform/text/shaped_run_cache.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_width_shaper.h"

using namespace platform::text;

TEST(ShapedRunCache, SplitsLinesUnlessSingleLine) {
  orv::test::FixedWidthShaper shaper(5);
  ShapedRunCache cache(shaper);
  const ShapedRun& lines = cache.Get(u"ab\r\ncde\n\nf", false, false);
  ASSERT_EQ(lines.lines.size(), 4u);
  EXPECT_EQ(lines.lines[0].length, 2u);
  EXPECT_EQ(lines.lines[1].length, 3u);
  EXPECT_EQ(lines.lines[2].length, 0u);
  EXPECT_EQ(lines.width, 15);
  const ShapedRun& single = cache.Get(u"ab\r\ncde\n\nf", true, false);
  ASSERT_EQ(single.lines.size(), 1u);
  EXPECT_EQ(single.width, 30);
  const ShapedRun& reversed = cache.Get(u"abc", false, true);
  EXPECT_TRUE(reversed.lines[0].rightToLeft);
  EXPECT_EQ(cache.ShapeCount(), 3u);
}

TEST(ShapedRunCache, ShapesEachStringOnceUntilFull) {
  orv::test::FixedWidthShaper shaper(5);
  ShapedRunCache cache(shaper, 3);
  for (int frame = 0; frame < 4; ++frame) {
    for (const char16_t* text : {u"one", u"two", u"three"}) cache.Get(text, false, false);
  }
  EXPECT_EQ(cache.ShapeCount(), 3u);
  // A fourth string starts the cache again; the others are shaped once more.
  cache.Get(u"four", false, false);
  cache.Get(u"one", false, false);
  cache.Get(u"four", false, false);
  EXPECT_EQ(cache.ShapeCount(), 5u);
  cache.Clear();
  EXPECT_EQ(cache.Get(u"four", false, false).width, 20);
  EXPECT_EQ(cache.ShapeCount(), 6u);
}
