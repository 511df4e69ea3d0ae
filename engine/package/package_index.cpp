#include "engine/package/package_index.h"

#include <new>

namespace VL3D {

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
  for (auto& chain : index.buckets) {
    chain.clear();
    chain.shrink_to_fit();
  }
  index.count = 0;
}

void PackageIndexDestroy(PackageIndex& index) {
  index.buckets.clear();
  index.buckets.shrink_to_fit();
  index.count = 0;
}

HRESULT PackageIndexInsert(const PackageEntry* entry, PackageIndex& index) {
  if (entry == nullptr) return E_HANDLE;
  if (index.buckets.empty()) return S_OK;
  if (PackageIndexFind(entry->hashA, entry->hashB, entry->hashC, index) != nullptr) return E_UNEXPECTED;
  auto& chain = index.buckets[entry->hashA % index.buckets.size()];
  try {
    chain.push_back(*entry);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  ++index.count;
  return S_OK;
}

const PackageEntry* PackageIndexFind(uint32_t hashA, uint32_t hashB, uint32_t hashC,
                                     const PackageIndex& index) {
  if (index.buckets.empty()) return nullptr;
  for (const PackageEntry& e : index.buckets[hashA % index.buckets.size()]) {
    if (e.hashA == hashA && e.hashB == hashB && e.hashC == hashC) return &e;
  }
  return nullptr;
}

}  // namespace VL3D
