#include "engine/package/package_index.h"

#include <algorithm>
#include <new>

namespace VL3D {
namespace {

constexpr uint32_t kFirstChainRoom = 4;

// The bucket table always has kPackageIndexBuckets chains once it exists; a
// constant modulus compiles to a multiplication instead of a division.
uint32_t BucketOf(uint32_t hashA) {
  return hashA % kPackageIndexBuckets;
}

// Gives a full chain twice the room at the end of the slot array. The run it
// leaves is not reused: at most as many slots lie idle as are in use.
bool GrowChain(PackageIndexBucket& bucket, std::vector<PackageIndexSlot>& slots) {
  const uint64_t room = std::max<uint64_t>(kFirstChainRoom, uint64_t{bucket.capacity} * 2);
  const uint64_t start = slots.size();
  if (start + room > UINT32_MAX) return false;
  slots.resize(start + room);
  std::copy_n(slots.begin() + bucket.start, bucket.length, slots.begin() + start);
  bucket.start = static_cast<uint32_t>(start);
  bucket.capacity = static_cast<uint32_t>(room);
  return true;
}

}  // namespace

HRESULT PackageIndexInit(PackageIndex& index) {
  PackageIndexDestroy(index);
  try {
    index.buckets.resize(kPackageIndexBuckets);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void PackageIndexClear(PackageIndex& index) {
  std::fill(index.buckets.begin(), index.buckets.end(), PackageIndexBucket{});
  index.slots.clear();
  index.slots.shrink_to_fit();
  index.entries.clear();
  index.entries.shrink_to_fit();
  index.count = 0;
}

void PackageIndexDestroy(PackageIndex& index) {
  PackageIndexClear(index);
  index.buckets.clear();
  index.buckets.shrink_to_fit();
}

HRESULT PackageIndexInsert(const PackageEntry* entry, PackageIndex& index) {
  if (entry == nullptr) return E_HANDLE;
  if (index.buckets.empty()) return S_OK;
  if (PackageIndexFind(entry->hashA, entry->hashB, entry->hashC, index) != nullptr) return E_UNEXPECTED;
  if (index.entries.size() >= UINT32_MAX) return E_OUTOFMEMORY;
  PackageIndexBucket& bucket = index.buckets[BucketOf(entry->hashA)];
  try {
    // Room first, so a failure leaves the index as it was; the room doubles,
    // as push_back's would.
    if (index.entries.size() == index.entries.capacity()) {
      index.entries.reserve(std::max<size_t>(16, index.entries.capacity() * 2));
    }
    if (bucket.length == bucket.capacity && !GrowChain(bucket, index.slots)) return E_OUTOFMEMORY;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const auto position = static_cast<uint32_t>(index.entries.size());
  index.entries.push_back(*entry);
  index.slots[bucket.start + bucket.length] = {entry->hashA, entry->hashB, entry->hashC, position};
  ++bucket.length;
  ++index.count;
  return S_OK;
}

const PackageEntry* PackageIndexFind(uint32_t hashA, uint32_t hashB, uint32_t hashC,
                                     const PackageIndex& index) {
  if (index.buckets.empty()) return nullptr;
  const PackageIndexBucket& bucket = index.buckets[BucketOf(hashA)];
  const PackageIndexSlot* chain = index.slots.data() + bucket.start;
  for (uint32_t i = 0; i < bucket.length; ++i) {
    // Hash A alone almost always decides; B and C are read only on its match.
    if (chain[i].hashA == hashA && chain[i].hashB == hashB && chain[i].hashC == hashC) {
      return &index.entries[chain[i].entry];
    }
  }
  return nullptr;
}

}  // namespace VL3D
