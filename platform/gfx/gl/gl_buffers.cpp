// The OpenGL device's vertex and index buffers and their bindings.
#include "platform/gfx/gl/gl_buffer.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_texture.h"

namespace platform::gfx {

HRESULT GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                     std::unique_ptr<IVertexBuffer>& buffer) {
  // The buffer shares buffers_, the device's binding record, which is how SetStreamSource and
  // SetIndices later tell this device's buffers from another device's.
  auto made = std::make_unique<GlBuffer<IVertexBuffer>>(buffers_);
  // A vertex buffer records the vertex-data format and its FVF. An index buffer records the
  // caller's index format and FVF 0.
  const HRESULT hr = made->Create(BufferDesc{kFormatVertexData, usage, pool, length, fvf});
  // On failure, buffer is left as it was and made is freed.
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
  // Only stream 0 exists. Another device's buffer, or one of another class, is refused, while null
  // unbinds.
  if (stream != 0 || (buffer && (!own || !own->BelongsTo(buffers_.get())))) return kInvalidCall;
  buffers_->stream = buffer;
  // Unbinding also zeroes offset and stride, so GetStreamSource then reports 0 for both.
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
  // Null unbinds, while an index buffer of another device or class is refused.
  if (buffer && (!own || !own->BelongsTo(buffers_.get()))) return kInvalidCall;
  buffers_->indices = buffer;
  return S_OK;
}

HRESULT GlDevice::GetIndices(IIndexBuffer*& buffer) {
  buffer = buffers_->indices;
  return S_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(uint32_t primitiveType, int32_t baseVertexIndex,
                                       uint32_t minVertexIndex, uint32_t numVertices, uint32_t startIndex,
                                       uint32_t primitiveCount) {
  VertexLayout layout;
  // The layout comes from the FVF last given to SetFVF; any format DescribeVertexFormat refuses
  // cannot be drawn this way.
  if (!DescribeVertexFormat(fvf_, layout)) return kInvalidCall;
  const HRESULT hr =
      CheckIndexedDraw(*buffers_, layout, primitiveType, baseVertexIndex, startIndex, primitiveCount);
  if (Failed(hr)) return hr;
  // The draw helper is made on the first indexed draw and kept from then on.
  if (!fixedFunctionDraw_) fixedFunctionDraw_ = std::make_unique<GlFixedFunctionDraw>();
  // The framebuffer, blend, depth and scissor state, culling and samplers are re-applied from the
  // recorded states on every draw.
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  ApplyDrawStates();
  ApplyCulling();
  samplers_->Apply(stageStates_, GlSamplers::kStages);
  // The casts hold because only this device's GlBuffers can be bound, and CheckIndexedDraw has
  // made sure both buffers are bound.
  const auto* vertices = static_cast<GlBuffer<IVertexBuffer>*>(buffers_->stream);
  const auto* indices = static_cast<GlBuffer<IIndexBuffer>*>(buffers_->indices);
  // The highest blend index among the vertices the draw reaches: the
  // palette it needs ends there.
  uint8_t highestBlendIndex = 0;
  // Only formats with byte blend indices read them; otherwise the highest index stays 0.
  if (layout.indices >= 0) {
    const BufferStorage::IndexSpan span = indices->Storage().IndexSpanOf(startIndex, primitiveCount * 3);
    const uint32_t first = static_cast<uint32_t>(baseVertexIndex + static_cast<int64_t>(span.min));
    // The range covers the blend-index bytes of each vertex from the lowest index reached to the
    // highest. With offset 0, stride 44, indices at byte 16, base 0 and indices 2 to 5, it starts
    // at byte 104 and spans 4 vertices.
    highestBlendIndex = vertices->Storage().HighestByteOf(
        buffers_->streamOffset + first * buffers_->streamStride + static_cast<uint32_t>(layout.indices),
        buffers_->streamStride, span.max - span.min + 1);
  }
  // Stages 0 and 1 are the textures handed to the draw, and an empty stage passes texture name 0.
  const auto* texture = static_cast<GlTexture*>(bindings_->stages[0]);
  const auto* second = static_cast<GlTexture*>(bindings_->stages[1]);
  GlFixedFunctionDraw::Input input{&layout,
                                   vertices->Name(),
                                   buffers_->streamOffset,
                                   buffers_->streamStride,
                                   indices->Name(),
                                   indices->Storage().Desc().format == kFormatIndex32,
                                   baseVertexIndex,
                                   startIndex,
                                   primitiveCount * 3,
                                   {texture ? texture->Name() : 0, second ? second->Name() : 0},
                                   highestBlendIndex};
  // The counters are raised before the draw, so a failing Draw is still counted.
  ++drawCalls_;
  triangles_ += primitiveCount;
  return fixedFunctionDraw_->Draw(input, transforms_, states_, stageStates_, lights_);
}

void GlDevice::ApplyCulling() {
  uint32_t mode = 0;
  states_.Get(kRsCullMode, mode);
  // Any cull mode other than the two directions turns culling off.
  if (mode != kCullClockwise && mode != kCullCounterClockwise) {
    glDisable(GL_CULL_FACE);
    return;
  }
  // GL tells front from back in clip space, whichever way up the rows run:
  // what Direct3D calls clockwise on screen is GL's counter-clockwise.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  // With GL_CCW front faces, culling Direct3D's counter-clockwise faces means culling GL_FRONT,
  // and culling clockwise ones means culling GL_BACK.
  glCullFace(mode == kCullCounterClockwise ? GL_FRONT : GL_BACK);
}

}  // namespace platform::gfx
