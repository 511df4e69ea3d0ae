/*
 * Collects pick records in an array that Append grows on demand. Grow picks the new size and
 * Replace reallocates and copies the records that still fit. Reset empties the array and shrinks
 * it back to the initial capacity only if it grew past it. Forget compacts the array in place.
 */
#include "client/scene/scene_hit_records.h"

#include <algorithm>
#include <new>

namespace VL3D::Game {

HitRecordArray::HitRecordArray(uint32_t initialCapacity) : initialCapacity_(initialCapacity) {
  Replace(initialCapacity_);
}

bool HitRecordArray::Replace(uint32_t capacity) {
  std::unique_ptr<HitRecord[]> fresh(new (std::nothrow) HitRecord[capacity]);
  // A failed allocation returns false and leaves the old storage and count as they were; capacity
  // 0 legitimately yields no storage.
  if (!fresh && capacity != 0) return false;
  std::copy(records_.get(), records_.get() + std::min(count_, capacity), fresh.get());
  records_ = std::move(fresh);
  capacity_ = capacity;
  // Shrinking keeps the first records and drops the rest.
  count_ = std::min(count_, capacity);
  return true;
}

bool HitRecordArray::Grow(uint32_t wanted) {
  if (capacity_ >= kMaxCapacity || wanted > kMaxCapacity) return false;
  // Example: capacity 8 wanting 9 gives 16, and an empty array starts at 256; the result is capped
  // at 65,535.
  uint64_t next = capacity_ == 0 ? 256 : uint64_t{capacity_} * 2;
  // A request at least twice the capacity jumps to twice the request; for example, capacity 16
  // wanting 40 gives 80.
  if (uint64_t{wanted} >= uint64_t{capacity_} * 2) next = uint64_t{wanted} * 2;
  return Replace(static_cast<uint32_t>(std::min<uint64_t>(next, kMaxCapacity)));
}

bool HitRecordArray::Append(uint32_t kind, CVLModel* object, uint32_t part) {
  if (count_ == capacity_ && !Grow(count_ + 1)) return false;
  records_[count_++] = {kind, object, part};
  return true;
}

void HitRecordArray::Reset() {
  count_ = 0;
  // Only a grown array is reallocated, so the usual reset between picks keeps its storage.
  if (capacity_ > initialCapacity_) Replace(initialCapacity_);
}

void HitRecordArray::Forget(const CVLModel* object) {
  HitRecord* end = std::remove_if(records_.get(), records_.get() + count_,
                                  [object](const HitRecord& r) { return r.object == object; });
  // remove_if keeps the remaining records in their order at the front of the array.
  count_ = static_cast<uint32_t>(end - records_.get());
}

}  // namespace VL3D::Game
