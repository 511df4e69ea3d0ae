/*
 * Replaces every global operator new and delete form shown so that allocation goes through malloc
 * and release through free, and, while an AllocationPeak is alive, keeps a running count of usable
 * bytes held and its high-water mark. The constructor zeroes both counts before turning counting
 * on, and the destructor turns it off, leaving the peak readable through PeakBytes. Sizes come
 * from malloc_usable_size on both sides, so they include the allocator's rounding rather than the
 * requested size.
 */
#include "allocation_peak.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace orv_bench {
namespace {

// Counting runs only while a scope is open, so the other benchmarks pay one
// relaxed load per allocation. Blocks from before the scope that are freed in
// it count negative; the measured code frees none.
std::atomic<bool> counting{false};
// Signed, so that blocks allocated before the scope and freed inside it can take this below zero.
std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};

void* Allocate(size_t size) {
  // A request for zero bytes still asks malloc for one, so new never returns null for a successful
  // call.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  if (counting.load(std::memory_order_relaxed)) {
    const auto bytes = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t seen = peak.load(std::memory_order_relaxed);
    // Raises the peak only when this total is higher; a failed exchange reloads seen, so the loop
    // also ends when another thread has stored a larger peak.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
  }
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  if (counting.load(std::memory_order_relaxed)) {
    held.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  }
  std::free(p);
}

}  // namespace

AllocationPeak::AllocationPeak() {
  // Both counts are reset before counting turns on, so a new scope never starts from an old peak.
  held.store(0, std::memory_order_relaxed);
  peak.store(0, std::memory_order_relaxed);
  counting.store(true, std::memory_order_relaxed);
}

AllocationPeak::~AllocationPeak() {
  counting.store(false, std::memory_order_relaxed);
}

size_t AllocationPeak::PeakBytes() const {
  return static_cast<size_t>(peak.load(std::memory_order_relaxed));
}

}  // namespace orv_bench

void* operator new(size_t size) {
  return orv_bench::Allocate(size);
}
void* operator new[](size_t size) {
  return orv_bench::Allocate(size);
}
// The nothrow forms turn the bad_alloc thrown by Allocate into a null return.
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
