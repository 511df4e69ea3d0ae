/*
 * Holds a buffer's bytes, its single open lock, and two caches of values read from those bytes.
 * Lock hands out a pointer into the bytes and empties both caches, because the caller may write
 * from then on. Unlock returns the locked range so the owning buffer can copy it. The caches are
 * mutable so that the const queries can fill them.
 */
#include "platform/gfx/buffer_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gfx/types.h"

namespace platform::gfx {

HRESULT BufferStorage::Allocate(const BufferDesc& desc, bool indexBuffer) {
  // These checks come before any assignment, so a failed Allocate leaves the earlier bytes and
  // description as they were.
  if (desc.size == 0 || desc.size > kMaxBufferSize) return kInvalidCall;
  if (indexBuffer && desc.format != kFormatIndex16 && desc.format != kFormatIndex32) return kInvalidCall;
  desc_ = desc;
  if (!indexBuffer) desc_.format = kFormatVertexData;
  bytes_.assign(desc.size, 0);
  lock_.reset();
  knownSpans_.clear();
  knownHighest_.clear();
  return S_OK;
}

HRESULT BufferStorage::Lock(uint32_t offset, uint32_t size, void** data) {
  if (data == nullptr || lock_ || offset >= bytes_.size()) return kInvalidCall;
  // Size 0 locks to the end: offset 16 of a 64-byte buffer gives length 48. The sum is checked in
  // 64 bits, so a huge size cannot wrap past the end.
  const uint64_t length = size == 0 ? bytes_.size() - offset : size;
  if (uint64_t{offset} + length > bytes_.size()) return kInvalidCall;
  lock_ = Range{offset, static_cast<uint32_t>(length)};
  // The bytes may change from here on.
  knownSpans_.clear();
  knownHighest_.clear();
  *data = bytes_.data() + offset;
  return S_OK;
}

std::optional<BufferStorage::Range> BufferStorage::Unlock() {
  std::optional<Range> released = lock_;
  lock_.reset();
  return released;
}

BufferStorage::IndexSpan BufferStorage::IndexSpanOf(uint32_t start, uint32_t count) const {
  for (const KnownSpan& known : knownSpans_)
    if (known.start == start && known.count == count) return known.span;
  const size_t size = desc_.format == kFormatIndex32 ? 4 : 2;
  IndexSpan span{UINT32_MAX, 0};
  // An empty range reports {0, 0} rather than {UINT32_MAX, 0}.
  if (count == 0) span.min = 0;
  const unsigned char* bytes = bytes_.data() + size_t{start} * size;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    std::memcpy(&index, bytes + i * size, size);
    span.min = std::min(span.min, index);
    span.max = std::max(span.max, index);
  }
  // Past 64 entries the cache is emptied, not trimmed, so the lookup stays a short linear scan.
  if (knownSpans_.size() >= kMostKnownSpans) knownSpans_.clear();
  knownSpans_.push_back({start, count, span});
  return span;
}

uint8_t BufferStorage::HighestByteOf(uint32_t offset, uint32_t stride, uint32_t count) const {
  for (const KnownHighest& known : knownHighest_)
    if (known.offset == offset && known.stride == stride && known.count == count) return known.highest;
  uint8_t highest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* group = bytes_.data() + offset + size_t{i} * stride;
    // Only the first four bytes of each stride-spaced group count; the largest of all of them is
    // kept.
    highest = std::max({highest, group[0], group[1], group[2], group[3]});
  }
  if (knownHighest_.size() >= kMostKnownSpans) knownHighest_.clear();
  knownHighest_.push_back({offset, stride, count, highest});
  return highest;
}

}  // namespace platform::gfx
