#include "allocation_peak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace orv_bench {
namespace {

// Counting is always on (one relaxed add per allocation) so that frees of
// blocks allocated before a scope opened still balance.
std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

void* Allocate(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const size_t now = held.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

AllocationPeak::AllocationPeak() : start_(held.load(std::memory_order_relaxed)) {
  peak.store(start_, std::memory_order_relaxed);
}

AllocationPeak::~AllocationPeak() = default;

size_t AllocationPeak::PeakBytes() const {
  const size_t top = peak.load(std::memory_order_relaxed);
  return top > start_ ? top - start_ : 0;
}

}  // namespace orv_bench

void* operator new(size_t size) {
  return orv_bench::Allocate(size);
}
void* operator new[](size_t size) {
  return orv_bench::Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return orv_bench::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return orv_bench::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  orv_bench::Free(p);
}
void operator delete[](void* p) noexcept {
  orv_bench::Free(p);
}
void operator delete(void* p, size_t) noexcept {
  orv_bench::Free(p);
}
void operator delete[](void* p, size_t) noexcept {
  orv_bench::Free(p);
}
