// Flexible vertex formats and primitive types, with the numbers of the
// Direct3D 9 interface. A vertex of an FVF holds, in order, the position,
// the diffuse colour and the texture coordinates its bits name.
#pragma once
#include <cstdint>

namespace platform::gfx {

inline constexpr uint32_t kFvfXyz = 0x002;
inline constexpr uint32_t kFvfXyzRhw = 0x004;
inline constexpr uint32_t kFvfDiffuse = 0x040;
inline constexpr uint32_t kFvfTex1 = 0x100;

enum PrimitiveType : uint32_t {
  kPrimitiveTriangleList = 4,
  kPrimitiveTriangleStrip = 5,
};

// A vertex already in screen space (pixels, pixel centres at whole numbers),
// with a colour and one pair of texture coordinates.
struct TransformedVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float rhw = 1.0f;
  uint32_t diffuse = 0xFFFFFFFFu;
  float u = 0.0f;
  float v = 0.0f;
};
inline constexpr uint32_t kFvfTransformedTextured = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;

// Vertices a primitive count needs.
inline constexpr uint64_t PrimitiveVertexCount(uint32_t type, uint32_t count) {
  return type == kPrimitiveTriangleList ? uint64_t{count} * 3 : (count == 0 ? 0 : uint64_t{count} + 2);
}

}  // namespace platform::gfx
