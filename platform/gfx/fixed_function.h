// What the fixed-function draw path shares between the devices: the
// transform table (view, projection and the 256 world matrices of indexed
// vertex blending), the layout of a flexible vertex format with blend
// weights, and the checks an indexed draw passes before anything is read.
#pragma once
#include <array>
#include <cstdint>

#include "platform/gfx/buffer_storage.h"
#include "platform/gfx/matrix.h"

namespace platform::gfx {

inline constexpr uint32_t kTsView = 2;
inline constexpr uint32_t kTsProjection = 3;
inline constexpr uint32_t kTsTexture0 = 16;  // texture transform of stage n is kTsTexture0 + n
inline constexpr uint32_t kTextureTransforms = 8;
inline constexpr uint32_t kTsWorld = 256;  // world matrix n is kTsWorld + n
inline constexpr uint32_t kWorldMatrices = 256;

inline constexpr uint32_t kFvfPositionMask = 0x00E;
inline constexpr uint32_t kFvfXyzB1 = 0x006;
inline constexpr uint32_t kFvfXyzB5 = 0x00E;
inline constexpr uint32_t kFvfNormal = 0x010;
inline constexpr uint32_t kFvfSpecular = 0x080;
inline constexpr uint32_t kFvfLastBetaUByte4 = 0x1000;

class TransformTable {
 public:
  // kInvalidCall for a state that is not the view, the projection, a
  // texture transform or a world matrix.
  HRESULT Set(uint32_t state, const Matrix& matrix);
  HRESULT Get(uint32_t state, Matrix& matrix) const;
  const Matrix& View() const { return view_; }
  const Matrix& Projection() const { return projection_; }
  const std::array<Matrix, kWorldMatrices>& World() const { return world_; }
  // One past the highest world matrix ever set: the ones from there on are
  // still the identity they started as.
  uint32_t WorldInUse() const { return worldInUse_; }
  const Matrix& Texture(uint32_t stage) const { return texture_[stage]; }
  void ResetToDefaults() { *this = TransformTable{}; }

 private:
  Matrix view_;
  Matrix projection_;
  std::array<Matrix, kWorldMatrices> world_{};
  uint32_t worldInUse_ = 0;
  std::array<Matrix, kTextureTransforms> texture_{};
};

// Byte offsets inside one vertex; -1 for a part the format lacks.
struct VertexLayout {
  uint32_t stride = 0;
  uint32_t weights = 0;  // blend weights stored (floats after the position)
  int32_t indices = -1;  // four byte-sized blend indices (the last beta)
  int32_t normal = -1;
  int32_t diffuse = -1;
  int32_t specular = -1;
  int32_t uv = -1;      // the first texture-coordinate pair
  uint32_t uvSets = 0;  // pairs stored, each 8 bytes after the first
  bool operator==(const VertexLayout&) const = default;
};

// The layout of an FVF with an untransformed position (XYZ or XYZB1..5);
// false for formats the fixed-function path does not draw.
bool DescribeVertexFormat(uint32_t fvf, VertexLayout& layout);

// Checks an indexed triangle-list draw against the bound buffers: stream 0
// and the indices bound, the index range inside the index buffer, the
// stride at least the format's, and every index plus the base vertex inside
// the vertex buffer. S_OK or kInvalidCall.
HRESULT CheckIndexedDraw(const BufferBindings& bindings, const VertexLayout& layout, uint32_t primitiveType,
                         int32_t baseVertexIndex, uint32_t startIndex, uint32_t primitiveCount);

}  // namespace platform::gfx
