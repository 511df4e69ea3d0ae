#include "engine/package/package_index.h"

#include <gtest/gtest.h>

#include <vector>

using namespace VL3D;

namespace {

PackageEntry Entry(uint32_t a, uint32_t b, uint32_t c, uint32_t offset) {
  PackageEntry e;
  e.hashA = a;
  e.hashB = b;
  e.hashC = c;
  e.flags = kEntryInUse;
  e.offset = offset;
  return e;
}

}  // namespace

// Chains grow by moving to the end of the slot array; every entry must stay
// findable through all those moves, in every bucket, with first-wins kept.
TEST(PackageIndex, LongChainsKeepEveryEntryAndTheFirstOfEqualHashes) {
  PackageIndex index;
  ASSERT_EQ(PackageIndexInit(index), S_OK);
  std::vector<PackageEntry> inserted;
  // 100 entries in bucket 5 (hash A = 5 mod 1377), interleaved with entries
  // spread over other buckets so runs of different chains alternate.
  for (uint32_t i = 0; i < 100; ++i) {
    inserted.push_back(Entry(5 + i * kPackageIndexBuckets, i, ~i, 1000 + i));
    inserted.push_back(Entry(7 * i + 1, i, i, 5000 + i));
  }
  for (const PackageEntry& e : inserted) ASSERT_EQ(PackageIndexInsert(&e, index), S_OK);
  EXPECT_EQ(index.count, inserted.size());
  for (const PackageEntry& e : inserted) {
    const PackageEntry* found = PackageIndexFind(e.hashA, e.hashB, e.hashC, index);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->offset, e.offset);
  }
  // Equal three hashes: refused, the first stays. Two equal hashes of three
  // are another member.
  PackageEntry again = Entry(5 + 50 * kPackageIndexBuckets, 50, ~50u, 9999);
  EXPECT_EQ(PackageIndexInsert(&again, index), E_UNEXPECTED);
  EXPECT_EQ(PackageIndexFind(again.hashA, again.hashB, again.hashC, index)->offset, 1050u);
  EXPECT_EQ(PackageIndexFind(again.hashA, again.hashB, 0, index), nullptr);
  PackageEntry near = Entry(again.hashA, again.hashB, 0, 7777);
  EXPECT_EQ(PackageIndexInsert(&near, index), S_OK);
  EXPECT_EQ(PackageIndexFind(near.hashA, near.hashB, 0, index)->offset, 7777u);

  // Cleared: nothing found, the buckets stay and take entries again.
  PackageIndexClear(index);
  EXPECT_EQ(index.count, 0u);
  EXPECT_EQ(PackageIndexFind(inserted[0].hashA, inserted[0].hashB, inserted[0].hashC, index), nullptr);
  EXPECT_EQ(PackageIndexInsert(&inserted[0], index), S_OK);
  EXPECT_NE(PackageIndexFind(inserted[0].hashA, inserted[0].hashB, inserted[0].hashC, index), nullptr);

  // Without buckets an index takes nothing and finds nothing.
  PackageIndexDestroy(index);
  EXPECT_EQ(PackageIndexInsert(&inserted[1], index), S_OK);
  EXPECT_EQ(index.count, 0u);
  EXPECT_EQ(PackageIndexFind(inserted[1].hashA, inserted[1].hashB, inserted[1].hashC, index), nullptr);
  EXPECT_EQ(PackageIndexInsert(nullptr, index), E_HANDLE);
}
