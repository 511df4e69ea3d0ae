/*
 * Keeps the fixed-function transform matrices, works out where each part of a
 * flexible-vertex-format vertex sits, and checks an indexed draw against its bound buffers.
 * TransformTable::Set and Get map one state number onto the view, the projection, a world matrix
 * or a texture transform, and Set also tracks how many world matrices are in use.
 * DescribeVertexFormat walks the format bits in vertex order and gives each part that is present
 * the running byte offset. The VertexLayout it fills feeds CheckIndexedDraw, which compares the
 * layout's stride with the bound stream and bounds every index against the vertex buffer.
 */
#include "platform/gfx/fixed_function.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/fvf.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

HRESULT TransformTable::Set(uint32_t state, const Matrix& matrix) {
  if (state == kTsView) {
    view_ = matrix;
  } else if (state == kTsProjection) {
    projection_ = matrix;
  } else if (state >= kTsWorld && state < kTsWorld + kWorldMatrices) {
    world_[state - kTsWorld] = matrix;
    // worldInUse_ only grows. Setting world matrix 5 (state 261) makes it at least 6, and setting
    // matrix 2 afterwards leaves it at 6.
    worldInUse_ = std::max(worldInUse_, state - kTsWorld + 1);
  } else if (state >= kTsTexture0 && state < kTsTexture0 + kTextureTransforms) {
    texture_[state - kTsTexture0] = matrix;
  } else {
    // States 0, 1, 4 to 15, 24 to 255 and 512 up land here, and the table is left unchanged.
    return kInvalidCall;
  }
  return S_OK;
}

HRESULT TransformTable::Get(uint32_t state, Matrix& matrix) const {
  if (state == kTsView) {
    matrix = view_;
  } else if (state == kTsProjection) {
    matrix = projection_;
  } else if (state >= kTsWorld && state < kTsWorld + kWorldMatrices) {
    matrix = world_[state - kTsWorld];
  } else if (state >= kTsTexture0 && state < kTsTexture0 + kTextureTransforms) {
    matrix = texture_[state - kTsTexture0];
  } else {
    return kInvalidCall;
  }
  return S_OK;
}

bool DescribeVertexFormat(uint32_t fvf, VertexLayout& layout) {
  // Starts from the default layout, so parts this format lacks keep offset -1 whatever the layout
  // held before.
  layout = VertexLayout{};
  const uint32_t position = fvf & kFvfPositionMask;
  uint32_t betas = 0;
  if (position == kFvfXyz) {
    betas = 0;
  } else if (position >= kFvfXyzB1 && position <= kFvfXyzB5) {
    // XYZB1 to XYZB5 are 0x006 to 0x00E, two apart, so this gives 1 to 5 betas. For example, 0x00A
    // gives (4 / 2) + 1 = 3.
    betas = (position - kFvfXyzB1) / 2 + 1;
  } else {
    return false;
  }
  const bool byteIndices = (fvf & kFvfLastBetaUByte4) != 0;
  // With byte indices the last beta holds the four indices rather than a weight, so such a format
  // needs at least one beta.
  if (byteIndices && betas == 0) return false;
  // Offsets start after the three-float position, which takes 12 bytes.
  uint32_t at = 12;
  layout.weights = byteIndices ? betas - 1 : betas;
  at += 4 * layout.weights;
  if (byteIndices) {
    layout.indices = static_cast<int32_t>(at);
    at += 4;
  }
  if (fvf & kFvfNormal) {
    layout.normal = static_cast<int32_t>(at);
    at += 12;
  }
  if (fvf & 0x020) at += 4;  // point size
  if (fvf & kFvfDiffuse) {
    layout.diffuse = static_cast<int32_t>(at);
    at += 4;
  }
  if (fvf & kFvfSpecular) {
    layout.specular = static_cast<int32_t>(at);
    at += 4;
  }
  // Bits 8 to 11 count the texture-coordinate sets, and the values 9 to 15 are refused.
  const uint32_t sets = (fvf >> 8) & 0xF;
  if (sets > 8) return false;
  if (sets > 0) layout.uv = static_cast<int32_t>(at);
  layout.uvSets = sets;
  at += 8 * sets;  // two floats per set
  // Worked case: XYZB2 with LastBetaUByte4, normal, diffuse and one set gives weights 1, indices
  // 16, normal 20, diffuse 32, uv 36 and stride 44.
  layout.stride = at;
  return true;
}

HRESULT CheckIndexedDraw(const BufferBindings& bindings, const VertexLayout& layout, uint32_t primitiveType,
                         int32_t baseVertexIndex, uint32_t startIndex, uint32_t primitiveCount) {
  // Only triangle lists are checked, and an empty draw fails too.
  if (primitiveType != kPrimitiveTriangleList || primitiveCount == 0) return kInvalidCall;
  // A stream stride below the layout's stride would make one vertex's parts run into the next.
  if (!bindings.stream || !bindings.indices || bindings.streamStride < layout.stride) return kInvalidCall;
  // These casts hold for the GL device: its SetStreamSource and SetIndices bind only GlBuffer
  // objects, which derive from StoredBuffer.
  const auto* indices = static_cast<const StoredBuffer<IIndexBuffer>*>(bindings.indices);
  const auto* vertices = static_cast<const StoredBuffer<IVertexBuffer>*>(bindings.stream);
  const BufferDesc& indexDesc = indices->Storage().Desc();
  // A 32-bit index format takes 4 bytes per index; any other format takes 2.
  const uint64_t indexSize = indexDesc.format == kFormatIndex32 ? 4 : 2;
  const uint64_t count = uint64_t{primitiveCount} * 3;
  // The sums are done in 64 bits. For example, start index 6 with 2 triangles of 16-bit indices
  // needs (6 + 6) * 2 = 24 bytes.
  if ((uint64_t{startIndex} + count) * indexSize > indexDesc.size) return kInvalidCall;
  const BufferDesc& vertexDesc = vertices->Storage().Desc();
  // The offset must leave some of the buffer, since the subtraction below relies on it.
  if (bindings.streamOffset >= vertexDesc.size) return kInvalidCall;
  // Counts the whole vertices after the offset. For example, 100 bytes from offset 4 at stride 32
  // hold 3.
  const uint64_t vertexCount = (vertexDesc.size - bindings.streamOffset) / bindings.streamStride;
  // Every index plus the base vertex names a vertex of the buffer.
  const BufferStorage::IndexSpan span =
      indices->Storage().IndexSpanOf(startIndex, static_cast<uint32_t>(count));
  const int64_t first = int64_t{baseVertexIndex} + span.min;
  const int64_t last = int64_t{baseVertexIndex} + span.max;
  // Only the smallest and largest index are tested: when both land inside, every index between
  // them does too. The base vertex may be negative, so the sums are signed.
  if (first < 0 || uint64_t(last) >= vertexCount) return kInvalidCall;
  return S_OK;
}

}  // namespace platform::gfx
