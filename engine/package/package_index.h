// The in-memory index of a package's directory: 1,377 buckets chosen by hash A,
// each a chain of entries in insertion order. A hit needs all three hashes.
#pragma once
#include "engine/package/package_format.h"
#include "platform/core/result.h"

#include <cstdint>
#include <vector>

namespace VL3D {

inline constexpr uint32_t kPackageIndexBuckets = 1377;

// A chain's link: the three hashes and where its entry is. Look-ups scan only
// these, four to a cache line, and touch no entry.
struct PackageIndexSlot {
  uint32_t hashA = 0;
  uint32_t hashB = 0;
  uint32_t hashC = 0;
  uint32_t entry = 0;  // position in PackageIndex::entries
};

// A chain is a run of slots; a full run moves to the end of the slot array
// with twice the room, so chains stay contiguous as they grow.
struct PackageIndexBucket {
  uint32_t start = 0;
  uint32_t length = 0;
  uint32_t capacity = 0;
};

struct PackageIndex {
  std::vector<PackageIndexBucket> buckets;  // empty until PackageIndexInit
  std::vector<PackageIndexSlot> slots;
  std::vector<PackageEntry> entries;  // in insertion order
  uint32_t count = 0;
};

// Creates the empty buckets (dropping whatever the index held).
HRESULT PackageIndexInit(PackageIndex& index);
// Frees every entry; the buckets stay.
void PackageIndexClear(PackageIndex& index);
// Frees the entries and the bucket table.
void PackageIndexDestroy(PackageIndex& index);
// 0; E_UNEXPECTED when an entry with the same three hashes is present (the
// first stays); E_OUTOFMEMORY; E_HANDLE for a null entry. An index without
// buckets takes nothing and returns 0.
HRESULT PackageIndexInsert(const PackageEntry* entry, PackageIndex& index);
// The stored entry, or null. The pointer holds until the next insertion.
const PackageEntry* PackageIndexFind(uint32_t hashA, uint32_t hashB, uint32_t hashC,
                                     const PackageIndex& index);

}  // namespace VL3D
