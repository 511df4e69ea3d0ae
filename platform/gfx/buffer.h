// Vertex and index buffers of the device. Both devices keep a buffer's bytes
// in memory whatever its pool, so a lost device needs no work for them, and
// a lock hands out those bytes; the OpenGL device copies what an unlock
// released into its GL buffer object.
#pragma once
#include <cstdint>

#include "platform/core/result.h"

namespace platform::gfx {

inline constexpr uint32_t kUsageWriteOnly = 0x8;
inline constexpr uint32_t kUsageDynamic = 0x200;

inline constexpr uint32_t kFormatIndex16 = 101;
inline constexpr uint32_t kFormatIndex32 = 102;
inline constexpr uint32_t kFormatVertexData = 100;

// The largest buffer either device makes.
inline constexpr uint32_t kMaxBufferSize = 64u << 20;

struct BufferDesc {
  uint32_t format = kFormatVertexData;  // index buffers: kFormatIndex16 or kFormatIndex32
  uint32_t usage = 0;
  uint32_t pool = 0;
  uint32_t size = 0;
  uint32_t fvf = 0;  // vertex buffers
};

class IBuffer {
 public:
  // Destroying a buffer unbinds it from its device.
  virtual ~IBuffer() = default;
  // Hands out size bytes from offset (size 0: to the end). kInvalidCall for
  // a range outside the buffer or a buffer already locked.
  virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
  // Makes what was written since the lock visible to drawing; kInvalidCall
  // when not locked.
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(BufferDesc& desc) const = 0;
};

class IVertexBuffer : public IBuffer {};
class IIndexBuffer : public IBuffer {};

}  // namespace platform::gfx
