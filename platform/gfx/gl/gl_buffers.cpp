// The OpenGL device's vertex and index buffers and their bindings.
#include "platform/gfx/gl/gl_buffer.h"
#include "platform/gfx/gl/gl_device.h"

namespace platform::gfx {

HRESULT GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                     std::unique_ptr<IVertexBuffer>& buffer) {
  auto made = std::make_unique<GlBuffer<IVertexBuffer>>(buffers_);
  const HRESULT hr = made->Create(BufferDesc{kFormatVertexData, usage, pool, length, fvf});
  if (Failed(hr)) return hr;
  buffer = std::move(made);
  return S_OK;
}

HRESULT GlDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                    std::unique_ptr<IIndexBuffer>& buffer) {
  auto made = std::make_unique<GlBuffer<IIndexBuffer>>(buffers_);
  const HRESULT hr = made->Create(BufferDesc{format, usage, pool, length, 0});
  if (Failed(hr)) return hr;
  buffer = std::move(made);
  return S_OK;
}

HRESULT GlDevice::SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  auto* own = dynamic_cast<GlBuffer<IVertexBuffer>*>(buffer);
  if (stream != 0 || (buffer && (!own || !own->BelongsTo(buffers_.get())))) return kInvalidCall;
  buffers_->stream = buffer;
  buffers_->streamOffset = buffer ? offset : 0;
  buffers_->streamStride = buffer ? stride : 0;
  return S_OK;
}

HRESULT GlDevice::GetStreamSource(uint32_t stream, IVertexBuffer*& buffer, uint32_t& offset,
                                  uint32_t& stride) {
  if (stream != 0) return kInvalidCall;
  buffer = buffers_->stream;
  offset = buffers_->streamOffset;
  stride = buffers_->streamStride;
  return S_OK;
}

HRESULT GlDevice::SetIndices(IIndexBuffer* buffer) {
  auto* own = dynamic_cast<GlBuffer<IIndexBuffer>*>(buffer);
  if (buffer && (!own || !own->BelongsTo(buffers_.get()))) return kInvalidCall;
  buffers_->indices = buffer;
  return S_OK;
}

HRESULT GlDevice::GetIndices(IIndexBuffer*& buffer) {
  buffer = buffers_->indices;
  return S_OK;
}

}  // namespace platform::gfx
