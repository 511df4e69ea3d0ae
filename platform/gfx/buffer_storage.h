// The bytes of a vertex or index buffer and the lock bookkeeping both
// devices share, and the bindings (stream 0 and the indices) a device's
// buffers share with it, so a buffer destroyed while bound never leaves a
// dangling binding.
#pragma once
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/gfx/buffer.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

struct BufferBindings {
  IVertexBuffer* stream = nullptr;
  uint32_t streamOffset = 0;
  uint32_t streamStride = 0;
  IIndexBuffer* indices = nullptr;
  uint32_t live = 0;
  bool deviceAlive = true;

  void Forget(const IBuffer* buffer) {
    if (stream == buffer) stream = nullptr, streamOffset = 0, streamStride = 0;
    if (indices == buffer) indices = nullptr;
  }
};

class BufferStorage {
 public:
  // What an unlock released: the locked range.
  struct Range {
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  // kInvalidCall for a size of 0 or above kMaxBufferSize, or an index format
  // other than 16 or 32 bits (index buffers only).
  HRESULT Allocate(const BufferDesc& desc, bool indexBuffer);
  HRESULT Lock(uint32_t offset, uint32_t size, void** data);
  std::optional<Range> Unlock();
  const BufferDesc& Desc() const { return desc_; }
  const unsigned char* Bytes() const { return bytes_.data(); }

  // The smallest and largest of count indices from index start (of an index
  // buffer; the range lies inside it). Found once per range until the next
  // lock: a model draws the same few ranges every frame.
  struct IndexSpan {
    uint32_t min = 0;
    uint32_t max = 0;
  };
  IndexSpan IndexSpanOf(uint32_t start, uint32_t count) const;
  // The highest byte of the count groups of four at offset, offset +
  // stride, ... (of a vertex buffer; the groups lie inside it): the highest
  // blend index a run of vertices names. Found once per run until the next
  // lock.
  uint8_t HighestByteOf(uint32_t offset, uint32_t stride, uint32_t count) const;

 private:
  struct KnownSpan {
    uint32_t start;
    uint32_t count;
    IndexSpan span;
  };
  struct KnownHighest {
    uint32_t offset;
    uint32_t stride;
    uint32_t count;
    uint8_t highest;
  };
  // Enough for the geosets of a model; past it the list starts again.
  static constexpr size_t kMostKnownSpans = 64;

  BufferDesc desc_;
  std::vector<unsigned char> bytes_;
  std::optional<Range> lock_;
  mutable std::vector<KnownSpan> knownSpans_;
  mutable std::vector<KnownHighest> knownHighest_;
};

// A buffer whose bytes live in a BufferStorage; a device derives from it to
// copy released ranges into its own storage.
template <class Interface>
class StoredBuffer : public Interface {
 public:
  explicit StoredBuffer(std::shared_ptr<BufferBindings> bindings) : bindings_(std::move(bindings)) {
    ++bindings_->live;
  }
  ~StoredBuffer() override {
    bindings_->Forget(this);
    --bindings_->live;
  }
  HRESULT Allocate(const BufferDesc& desc) {
    return storage_.Allocate(desc, std::is_same_v<Interface, IIndexBuffer>);
  }
  HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
    return storage_.Lock(offset, size, data);
  }
  HRESULT Unlock() override {
    const auto released = storage_.Unlock();
    if (!released) return kInvalidCall;
    Released(*released);
    return S_OK;
  }
  HRESULT GetDesc(BufferDesc& desc) const override {
    desc = storage_.Desc();
    return S_OK;
  }
  const BufferStorage& Storage() const { return storage_; }
  bool BelongsTo(const BufferBindings* bindings) const { return bindings_.get() == bindings; }
  bool DeviceAlive() const { return bindings_->deviceAlive; }

 protected:
  virtual void Released(const BufferStorage::Range&) {}

 private:
  std::shared_ptr<BufferBindings> bindings_;
  BufferStorage storage_;
};

}  // namespace platform::gfx
