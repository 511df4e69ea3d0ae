// The engine's growable arrays: PtrArray holds pointer-sized values (pointers
// or integers), ChunkList holds (buffer, length) pairs such as the pieces of a
// body while it is produced. Both double as they grow and never hold more than
// 65,535 elements; a growth that cannot be made fails and changes nothing.
#pragma once
#include <cstdint>

namespace VL3D {

inline constexpr int32_t kPtrArrayMaxCapacity = 65535;
inline constexpr int32_t kPtrArrayInitialCapacity = 8;

// Plain record owned by its holder; never copied. The destructor releases the
// storage (not what the elements point to).
struct PtrArray {
  void** data = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t initialCapacity = 0;

  PtrArray() = default;
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;
  ~PtrArray();

  void* operator[](int32_t i) const { return data[i]; }
  template <class T>
  T* At(int32_t i) const {
    return static_cast<T*>(data[i]);
  }
  void** begin() const { return data; }
  void** end() const { return data + count; }
};

struct Chunk {
  void* buffer = nullptr;
  uint32_t length = 0;
};

struct ChunkList {
  Chunk* data = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  ChunkList() = default;
  ChunkList(const ChunkList&) = delete;
  ChunkList& operator=(const ChunkList&) = delete;
  ~ChunkList();
};

// Count 0, initial capacity 8 and storage for 8 elements; storage held before
// is released. On allocation failure the array is left empty with no storage.
void PtrArrayInit(PtrArray& array);

// Grows the storage: twice the capacity (256 from nothing), or twice
// minimumCount when that is at least twice the capacity; at most 65,535.
// minimumCount is -1 for "no particular need". False, with nothing changed,
// when the capacity is already 65,535, when minimumCount cannot fit in 65,535
// elements, or when memory runs out.
bool PtrArrayReserve(int32_t minimumCount, PtrArray& array);

// Stores value at the end, growing first when full. A value that cannot be
// stored (the array is full at 65,535) is dropped; the result says whether it
// was stored.
bool PtrArrayAppend(PtrArray& array, void* value);

// Count 0; storage grown past the initial capacity shrinks back to it.
void PtrArrayClear(PtrArray& array);

// Count 0, storage released; the initial capacity is kept.
void PtrArrayFree(PtrArray& array);

// The same growth rule on (buffer, length) pairs.
bool ChunkListReserve(int32_t minimumCount, ChunkList& list);
inline bool ZlibChunkListReserve(int32_t minimumCount, ChunkList& list) {
  return ChunkListReserve(minimumCount, list);
}
bool ChunkListPush(ChunkList& list, void* buffer, uint32_t length);
// Releases the storage (the buffers stay with their owner).
void ChunkListFree(ChunkList& list);

}  // namespace VL3D
