/*
 * Backs PtrArray and ChunkList with calloc'd blocks grown by one shared rule: GrownCapacity picks
 * the size, Regrow moves the elements, and the Append and Push functions reserve only when count
 * has reached capacity. Storage is released with free, both by the destructors and by the Free
 * functions, which leave an empty record that can grow again.
 */
#include "engine/core/ptr_array.h"

#include <cstdlib>
#include <cstring>

namespace VL3D {
namespace {

// The new capacity for a growth, or 0 when the array may not grow.
int32_t GrownCapacity(int32_t capacity, int32_t minimumCount) {
  if (capacity >= kPtrArrayMaxCapacity) return 0;
  if (minimumCount < -1 || minimumCount > kPtrArrayMaxCapacity) return 0;
  int32_t grown;
  // A minimumCount of at least twice the capacity is doubled: capacity 8 with minimum 20 gives 40,
  // and capacity 0 with minimum 1 gives 2. Capacity 8 with minimum 9 gives 16, and from capacity 0
  // the value 256 arises only with -1.
  if (minimumCount != -1 && minimumCount >= 2 * capacity) {
    grown = 2 * minimumCount;
  } else {
    grown = capacity == 0 ? 256 : 2 * capacity;
  }
  return grown > kPtrArrayMaxCapacity ? kPtrArrayMaxCapacity : grown;
}

// Replaces storage by a block of newCapacity elements holding the first count
// elements of the old one.
template <class T>
bool Regrow(T*& data, int32_t& capacity, int32_t count, int32_t newCapacity) {
  // calloc zeroes the slots past count, and the old block is freed only after the new one exists,
  // so a failed growth leaves data, count and capacity as they were.
  T* grown = static_cast<T*>(std::calloc(static_cast<size_t>(newCapacity), sizeof(T)));
  if (grown == nullptr) return false;
  if (data != nullptr) {
    if (count > 0) std::memcpy(grown, data, static_cast<size_t>(count) * sizeof(T));
    std::free(data);
  }
  data = grown;
  capacity = newCapacity;
  return true;
}

}  // namespace

PtrArray::~PtrArray() {
  std::free(data);
}
ChunkList::~ChunkList() {
  std::free(data);
}

void PtrArrayInit(PtrArray& array) {
  std::free(array.data);
  array.data = static_cast<void**>(std::calloc(kPtrArrayInitialCapacity, sizeof(void*)));
  array.count = 0;
  array.initialCapacity = kPtrArrayInitialCapacity;
  array.capacity = array.data != nullptr ? kPtrArrayInitialCapacity : 0;
}

bool PtrArrayReserve(int32_t minimumCount, PtrArray& array) {
  const int32_t grown = GrownCapacity(array.capacity, minimumCount);
  if (grown == 0 || grown < minimumCount) return false;
  return Regrow(array.data, array.capacity, array.count, grown);
}

bool PtrArrayAppend(PtrArray& array, void* value) {
  if (array.count >= array.capacity && !PtrArrayReserve(array.count + 1, array)) return false;
  array.data[array.count++] = value;
  return true;
}

void PtrArrayClear(PtrArray& array) {
  array.count = 0;
  // An array whose initialCapacity is 0 (never passed to PtrArrayInit) loses its storage entirely;
  // a failed calloc also leaves capacity 0 with count 0.
  if (array.capacity > array.initialCapacity && array.data != nullptr) {
    std::free(array.data);
    array.data = nullptr;
    array.capacity = 0;
    if (array.initialCapacity > 0) {
      array.data =
          static_cast<void**>(std::calloc(static_cast<size_t>(array.initialCapacity), sizeof(void*)));
      if (array.data != nullptr) array.capacity = array.initialCapacity;
    }
  }
}

void PtrArrayFree(PtrArray& array) {
  std::free(array.data);
  array.data = nullptr;
  array.count = 0;
  array.capacity = 0;
}

bool ChunkListReserve(int32_t minimumCount, ChunkList& list) {
  const int32_t grown = GrownCapacity(list.capacity, minimumCount);
  if (grown == 0 || grown < minimumCount) return false;
  return Regrow(list.data, list.capacity, list.count, grown);
}

bool ChunkListPush(ChunkList& list, void* buffer, uint32_t length) {
  if (list.count >= list.capacity && !ChunkListReserve(list.count + 1, list)) return false;
  list.data[list.count++] = Chunk{buffer, length};
  return true;
}

void ChunkListFree(ChunkList& list) {
  std::free(list.data);
  list.data = nullptr;
  list.count = 0;
  list.capacity = 0;
}

}  // namespace VL3D
