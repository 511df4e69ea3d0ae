/*
 * Checks PtrArray, a growable pointer array with count, capacity and initialCapacity, and
 * ChunkList, a list of buffer and length pairs that grows by the same rule. A reserve either
 * reaches its new capacity, capped at 65,535, or fails and leaves the array unchanged; appends
 * grow through it and fail once 65,535 elements are held.
 */
#include "engine/core/ptr_array.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace VL3D {
namespace {

void* Value(intptr_t v) {
  return reinterpret_cast<void*>(v);
}

// An array with exactly `capacity` elements reserved (capacity is 0, an even
// number up to 65,534, or 65,535).
void ReserveExactly(PtrArray& array, int32_t capacity) {
  if (capacity == 0) return;
  // On an empty array a minimum of m yields 2m, so half the wanted capacity reaches it exactly;
  // 40000 would give 80000, which the cap turns into 65,535.
  ASSERT_TRUE(PtrArrayReserve(capacity == kPtrArrayMaxCapacity ? 40000 : capacity / 2, array));
  ASSERT_EQ(array.capacity, capacity);
}

struct GrowthCase {
  int32_t capacity;
  int32_t minimum;
  bool grows;
  int32_t capacityAfter;
};

TEST(PtrArrayTest, ReserveFollowsTheGrowthRule) {
  // From capacity c, a minimum m below 2c gives 2c and otherwise 2m, so 8 with 100 gives 200; -1
  // on an empty array gives 256, and a minimum above 65,535 or below -1 fails.
  const GrowthCase cases[] = {
      {0, -1, true, 256},  // nothing reserved: 256
      {0, 1, true, 2},     // the first append of an empty array
      {8, -1, true, 16},   // doubling
      {8, 9, true, 16},    // a minimum below twice the capacity still doubles
      {8, 16, true, 32},   // a minimum of twice the capacity: twice the minimum
      {8, 100, true, 200},       {40000, -1, true, 65535},  // clamped: 65,535, not 65,536
      {8, 65535, true, 65535},                              // the largest minimum that fits
      {65535, -1, false, 65535},                            // full: never grows again
      {8, 65536, false, 8},                                 // cannot be met: fails instead of a short array
      {8, 1000000, false, 8},    {8, -2, false, 8},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " minimum " << c.minimum);
    PtrArray array;
    ReserveExactly(array, c.capacity);
    if (c.capacity == 8) PtrArrayInit(array);
    EXPECT_EQ(PtrArrayReserve(c.minimum, array), c.grows);
    EXPECT_EQ(array.capacity, c.capacityAfter);
  }
}

TEST(PtrArrayTest, GrowthKeepsElementsInOrder) {
  PtrArray array;
  PtrArrayInit(array);
  EXPECT_EQ(array.capacity, 8);
  for (intptr_t i = 0; i < 20; ++i) ASSERT_TRUE(PtrArrayAppend(array, Value(i * 3)));
  EXPECT_EQ(array.count, 20);
  EXPECT_EQ(array.capacity, 32);
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(array[i], Value(i * 3));
}

TEST(PtrArrayTest, AnEmptyArrayDoublesFromTwo) {
  PtrArray array;
  // Without init, the first append asks for a minimum of 1 and gets 2, and each full array then
  // doubles.
  int32_t seen[8] = {};
  for (int i = 0; i < 8; ++i) {
    PtrArrayAppend(array, Value(i));
    seen[i] = array.capacity;
  }
  const int32_t expected[8] = {2, 2, 4, 4, 8, 8, 8, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(seen[i], expected[i]) << i;
}

TEST(PtrArrayTest, KeepsAtMost65535Elements) {
  PtrArray array;
  PtrArrayInit(array);
  int stored = 0;
  // The 65,536th append fails without losing earlier elements, and a further reserve reports false
  // at the cap.
  for (intptr_t i = 0; i < 65536; ++i) stored += PtrArrayAppend(array, Value(i + 1)) ? 1 : 0;
  EXPECT_EQ(stored, 65535);
  EXPECT_EQ(array.count, 65535);
  EXPECT_EQ(array.capacity, 65535);
  EXPECT_EQ(array[65534], Value(65535));
  EXPECT_FALSE(PtrArrayReserve(-1, array));
}

TEST(PtrArrayTest, ClearShrinksToTheInitialCapacityAndFreeReleases) {
  PtrArray array;
  PtrArrayInit(array);
  for (intptr_t i = 0; i < 100; ++i) PtrArrayAppend(array, Value(i));
  // Clear empties the array and shrinks its storage to initialCapacity; Free releases the storage
  // but keeps initialCapacity, so a Clear after Free reserves nothing.
  PtrArrayClear(array);
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.capacity, 8);
  ASSERT_NE(array.data, nullptr);
  PtrArrayAppend(array, Value(7));
  EXPECT_EQ(array[0], Value(7));

  PtrArrayFree(array);
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.capacity, 0);
  EXPECT_EQ(array.initialCapacity, 8);
  PtrArrayClear(array);  // nothing reserved: stays without storage
  EXPECT_EQ(array.data, nullptr);
}

TEST(ChunkListTest, PushesPairsWithTheSameGrowthRule) {
  ChunkList list;
  char a[4], b[9];
  ASSERT_TRUE(ChunkListPush(list, a, 4));
  EXPECT_EQ(list.capacity, 2);
  ASSERT_TRUE(ChunkListPush(list, b, 9));
  ASSERT_TRUE(ChunkListPush(list, a, 1));
  EXPECT_EQ(list.capacity, 4);
  EXPECT_EQ(list.data[0].buffer, a);
  EXPECT_EQ(list.data[1].length, 9u);
  EXPECT_EQ(list.data[2].length, 1u);
  // The chunk list has the same cap, so a minimum of 65,536 fails and leaves the capacity at 4.
  EXPECT_FALSE(ZlibChunkListReserve(65536, list));
  EXPECT_EQ(list.capacity, 4);

  int stored = 3;
  for (int i = 3; i < 65536; ++i) stored += ChunkListPush(list, a, static_cast<uint32_t>(i)) ? 1 : 0;
  EXPECT_EQ(stored, 65535);
  EXPECT_EQ(list.data[65534].length, 65534u);

  ChunkListFree(list);
  EXPECT_EQ(list.data, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 0);
  ChunkList fresh;
  EXPECT_TRUE(ChunkListReserve(-1, fresh));
  EXPECT_EQ(fresh.capacity, 256);
}

}  // namespace
}  // namespace VL3D
