// The shelf packer keeps rectangles apart and inside its area.
#include "platform/gfx/shelf_packer.h"

#include <gtest/gtest.h>

#include <vector>

using platform::gfx::ShelfPacker;

// Eight sizes are offered to a 64 x 32 area. Each one that is placed must lie inside the area and
// overlap nothing placed before it; a refused size is skipped.
TEST(ShelfPacker, PlacesWithoutOverlapUntilFull) {
  struct Placed {
    uint32_t x, y, w, h;
  };
  ShelfPacker packer(64, 32);
  std::vector<Placed> placed;
  const uint32_t sizes[][2] = {{10, 12}, {20, 12}, {5, 4}, {30, 11}, {40, 9}, {12, 12}, {64, 1}, {1, 40}};
  for (const auto& size : sizes) {
    uint32_t x = 0, y = 0;
    if (!packer.Place(size[0], size[1], x, y)) continue;
    EXPECT_LE(x + size[0], 64u);
    EXPECT_LE(y + size[1], 32u);
    for (const Placed& p : placed) {
      // Two rectangles are apart when one lies wholly left of, right of, above or below the other;
      // edges that meet count as apart.
      const bool apart = x >= p.x + p.w || p.x >= x + size[0] || y >= p.y + p.h || p.y >= y + size[1];
      EXPECT_TRUE(apart) << x << "," << y;
    }
    placed.push_back({x, y, size[0], size[1]});
  }
  EXPECT_GE(placed.size(), 5u);
  uint32_t x = 0, y = 0;
  EXPECT_FALSE(packer.Place(64, 1, x, y));  // wider than the area with its padding
  EXPECT_FALSE(packer.Place(1, 40, x, y));
  // The area is filled with 8 x 8 squares until one is refused, and a further 8 x 8 must be
  // refused as well.
  while (packer.Place(8, 8, x, y)) {
  }
  EXPECT_FALSE(packer.Place(8, 8, x, y));
}
