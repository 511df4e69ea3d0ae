#include "platform/gfx/buffer_storage.h"

#include "platform/gfx/types.h"

namespace platform::gfx {

HRESULT BufferStorage::Allocate(const BufferDesc& desc, bool indexBuffer) {
  if (desc.size == 0 || desc.size > kMaxBufferSize) return kInvalidCall;
  if (indexBuffer && desc.format != kFormatIndex16 && desc.format != kFormatIndex32) return kInvalidCall;
  desc_ = desc;
  if (!indexBuffer) desc_.format = kFormatVertexData;
  bytes_.assign(desc.size, 0);
  lock_.reset();
  return S_OK;
}

HRESULT BufferStorage::Lock(uint32_t offset, uint32_t size, void** data) {
  if (data == nullptr || lock_ || offset >= bytes_.size()) return kInvalidCall;
  const uint64_t length = size == 0 ? bytes_.size() - offset : size;
  if (uint64_t{offset} + length > bytes_.size()) return kInvalidCall;
  lock_ = Range{offset, static_cast<uint32_t>(length)};
  *data = bytes_.data() + offset;
  return S_OK;
}

std::optional<BufferStorage::Range> BufferStorage::Unlock() {
  std::optional<Range> released = lock_;
  lock_.reset();
  return released;
}

}  // namespace platform::gfx
