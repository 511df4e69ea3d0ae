#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/home/home_decoration.h"

namespace VL3D::Game {
namespace {

std::vector<uint8_t> TwoObjects() {
  HomeDecoration d;
  d.sceneGoodsId = 160000;
  d.homeGoodsId = 170058;
  d.homePosition = {1, 2, 3};
  d.homeOrientation = {0, 1, 0, 0};
  d.sceneValue = 11;
  d.homeValue = 22;
  d.objects = {{180001, {10, 0, 20}, {0, 0, 0, 1}, 501}, {180003, {-5, 9, 5}, {0, 0.5f, 0, 0.5f}, 502}};
  return WriteHomeDecoration(d);
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  std::memcpy(&bytes[at], &value, 4);
}

TEST(DecorationRecordTest, SizesDecideWhatIsUsed) {
  const std::vector<uint8_t> full = TwoObjects();
  ASSERT_EQ(full.size(), 160u);  // 80 + 40 x 2
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool usable;
    size_t objects;
    uint32_t sceneValue, homeValue;
  } cases[] = {
      {"55 bytes: not a decoration", {full.begin(), full.begin() + 55}, false, 0, 0, 0},
      {"56 bytes: header, values past the end read 0", {full.begin(), full.begin() + 56}, true, 0, 0, 0},
      // Too short for its objects: read as N = 0, so the values come from
      // where the first object is (its goods id, a 0 of its orientation).
      {"N = 2 in 150 bytes: header only, as N = 0", {full.begin(), full.begin() + 150}, true, 0, 180001, 0},
      {"N = 2 in 160 bytes", full, true, 2, 11, 22},
  };
  for (const Case& c : cases) {
    const HomeDecoration d = ReadHomeDecoration(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(d.usable, c.usable) << c.what;
    EXPECT_EQ(d.objects.size(), c.objects) << c.what;
    EXPECT_EQ(d.sceneValue, c.sceneValue) << c.what;
    EXPECT_EQ(d.homeValue, c.homeValue) << c.what;
    if (c.usable) {
      EXPECT_EQ(d.homeGoodsId, 170058u) << c.what;
    }
  }
  // With N = 0 and 80 bytes the values sit right after the header.
  HomeDecoration none;
  none.sceneValue = 7, none.homeValue = 8;
  const std::vector<uint8_t> empty = WriteHomeDecoration(none);
  const HomeDecoration read = ReadHomeDecoration(empty.data(), empty.size());
  EXPECT_EQ(read.sceneValue, 7u);
  EXPECT_EQ(read.homeValue, 8u);
}

TEST(DecorationRecordTest, HugeCountsDoNotWrapIntoAFewObjects) {
  std::vector<uint8_t> bytes = TwoObjects();
  // Counts whose 80 + 40N would wrap in 32 bits to no more than the bytes
  // there are, and a count one past what is there: no object at all.
  for (uint32_t n : {0xFFFFFFFFu, 0x80000000u, 107374184u /* 40N = 2^32 + 32 */, 3u}) {
    PutU32(bytes, 52, n);
    const HomeDecoration d = ReadHomeDecoration(bytes.data(), bytes.size());
    EXPECT_TRUE(d.usable);
    EXPECT_TRUE(d.objects.empty()) << n;
  }
}

TEST(DecorationRecordTest, ObjectsRoundTrip) {
  const std::vector<uint8_t> bytes = TwoObjects();
  const HomeDecoration d = ReadHomeDecoration(bytes.data(), bytes.size());
  ASSERT_EQ(d.objects.size(), 2u);
  EXPECT_EQ(d.objects[1], (DecorationObject{180003, {-5, 9, 5}, {0, 0.5f, 0, 0.5f}, 502}));
  EXPECT_EQ(d.homeOrientation, (Orientation{0, 1, 0, 0}));
  EXPECT_EQ(d.homePosition, (Float3{1, 2, 3}));
}

}  // namespace
}  // namespace VL3D::Game
