// The recording device's vertex and index buffers, stream and index
// bindings, and texture-stage and sampler states.
#include <cstdio>

#include "platform/gfx/recording_device.h"

namespace platform::gfx {
namespace {

// Gives the prefix and the serial, for example "vb3", or "null" when no buffer is given.
template <class Interface>
std::string BufferName(const char* prefix, Interface* buffer) {
  auto* recorded = static_cast<RecordingBuffer<Interface>*>(buffer);
  return recorded ? prefix + std::to_string(recorded->Serial()) : "null";
}

// Eight upper-case hex digits: 255 becomes "000000FF".
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

// Each call takes one queued result from the front, or S_OK when the queue is empty. A queued
// failure returns before any buffer is made and leaves buffer untouched. The new buffer gets
// serial + 1, but the counter moves only after Allocate succeeds, so a failed creation uses up no
// serial and the first buffer is 1.
template <class Interface>
static HRESULT MakeBuffer(std::deque<HRESULT>& results, std::shared_ptr<BufferBindings>& bindings,
                          uint32_t& serial, const BufferDesc& desc, std::unique_ptr<Interface>& buffer) {
  HRESULT hr = S_OK;
  if (!results.empty()) {
    hr = results.front();
    results.pop_front();
  }
  if (Failed(hr)) return hr;
  auto made = std::make_unique<RecordingBuffer<Interface>>(bindings, serial + 1);
  hr = made->Allocate(desc);
  if (Failed(hr)) return hr;
  ++serial;
  buffer = std::move(made);
  return S_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                            std::unique_ptr<IVertexBuffer>& buffer) {
  // The log line is written after creation with its result, so failed calls are logged too.
  const HRESULT hr = MakeBuffer(createBufferResults, buffers_, bufferSerial_,
                                BufferDesc{kFormatVertexData, usage, pool, length, fvf}, buffer);
  Record("CreateVertexBuffer " + std::to_string(length) + " " + Hex(usage) + " " + Hex(fvf) + " " +
         std::to_string(pool) + " " + Hex(static_cast<uint32_t>(hr)));
  return hr;
}

HRESULT RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                           std::unique_ptr<IIndexBuffer>& buffer) {
  // An index buffer carries its index format and an FVF of 0.
  const HRESULT hr = MakeBuffer(createBufferResults, buffers_, bufferSerial_,
                                BufferDesc{format, usage, pool, length, 0}, buffer);
  Record("CreateIndexBuffer " + std::to_string(length) + " " + Hex(usage) + " " + std::to_string(format) +
         " " + std::to_string(pool) + " " + Hex(static_cast<uint32_t>(hr)));
  return hr;
}

HRESULT RecordingDevice::SetStreamSource(uint32_t stream, IVertexBuffer* buffer, uint32_t offset,
                                         uint32_t stride) {
  // The call is logged before it is checked, so rejected calls appear in the log as well.
  Record("SetStreamSource " + std::to_string(stream) + " " + BufferName("vb", buffer) + " " +
         std::to_string(offset) + " " + std::to_string(stride));
  auto* own = dynamic_cast<RecordingBuffer<IVertexBuffer>*>(buffer);
  // Only stream 0 exists. A non-null buffer must be a recording vertex buffer of this device's
  // bindings. A null buffer unbinds the stream and zeroes its offset and stride.
  if (stream != 0 || (buffer && (!own || !own->BelongsTo(buffers_.get())))) return kInvalidCall;
  buffers_->stream = buffer;
  buffers_->streamOffset = buffer ? offset : 0;
  buffers_->streamStride = buffer ? stride : 0;
  return S_OK;
}

HRESULT RecordingDevice::GetStreamSource(uint32_t stream, IVertexBuffer*& buffer, uint32_t& offset,
                                         uint32_t& stride) {
  // stateReads counts getter calls, which are not logged.
  ++stateReads;
  if (stream != 0) return kInvalidCall;
  buffer = buffers_->stream;
  offset = buffers_->streamOffset;
  stride = buffers_->streamStride;
  return S_OK;
}

HRESULT RecordingDevice::SetIndices(IIndexBuffer* buffer) {
  Record("SetIndices " + BufferName("ib", buffer));
  auto* own = dynamic_cast<RecordingBuffer<IIndexBuffer>*>(buffer);
  // The same ownership rule as streams; null unbinds the indices.
  if (buffer && (!own || !own->BelongsTo(buffers_.get()))) return kInvalidCall;
  buffers_->indices = buffer;
  return S_OK;
}

HRESULT RecordingDevice::GetIndices(IIndexBuffer*& buffer) {
  ++stateReads;
  buffer = buffers_->indices;
  return S_OK;
}

HRESULT RecordingDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  Record("SetTextureStageState " + std::to_string(stage) + " " + std::to_string(type) + " " +
         std::to_string(value));
  // Range and value checks are left to the stage table, whose result is returned as is.
  return stageStates_.SetStage(stage, type, value);
}

HRESULT RecordingDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t& value) {
  ++stateReads;
  return stageStates_.GetStage(stage, type, value);
}

HRESULT RecordingDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  Record("SetSamplerState " + std::to_string(sampler) + " " + std::to_string(type) + " " +
         std::to_string(value));
  return stageStates_.SetSampler(sampler, type, value);
}

HRESULT RecordingDevice::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t& value) {
  ++stateReads;
  return stageStates_.GetSampler(sampler, type, value);
}

HRESULT RecordingDevice::SetTransform(uint32_t state, const Matrix& matrix) {
  Record("SetTransform " + std::to_string(state));
  return transforms_.Set(state, matrix);
}

HRESULT RecordingDevice::GetTransform(uint32_t state, Matrix& matrix) {
  ++stateReads;
  return transforms_.Get(state, matrix);
}

HRESULT RecordingDevice::DrawIndexedPrimitive(uint32_t primitiveType, int32_t baseVertexIndex,
                                              uint32_t minVertexIndex, uint32_t numVertices,
                                              uint32_t startIndex, uint32_t primitiveCount) {
  // Names the buffers bound at draw time, so the log shows what the draw used.
  Record("DrawIndexedPrimitive " + std::to_string(primitiveType) + " " + std::to_string(baseVertexIndex) +
         " " + std::to_string(startIndex) + " " + std::to_string(primitiveCount) + " " +
         BufferName("vb", buffers_->stream) + " " + BufferName("ib", buffers_->indices));
  VertexLayout layout;
  // The current FVF must describe a layout; CheckIndexedDraw then tests the call against the bound
  // buffers.
  if (!DescribeVertexFormat(fvf_, layout)) return kInvalidCall;
  return CheckIndexedDraw(*buffers_, layout, primitiveType, baseVertexIndex, startIndex, primitiveCount);
}

HRESULT RecordingDevice::SetLight(uint32_t index, const Light& light) {
  Record("SetLight " + std::to_string(index) + " " + std::to_string(light.type));
  return lights_.SetLight(index, light);
}

HRESULT RecordingDevice::LightEnable(uint32_t index, bool enable) {
  Record("LightEnable " + std::to_string(index) + " " + (enable ? "1" : "0"));
  return lights_.Enable(index, enable);
}

HRESULT RecordingDevice::SetMaterial(const Material& material) {
  Record("SetMaterial");
  // Any material is accepted and stored.
  lights_.SetMaterial(material);
  return S_OK;
}

}  // namespace platform::gfx
