// The reader of model files: checks the size and magic, then walks the
// chunks from byte 16 into a ModelData. Every chunk, record, sub-chunk and
// track is cut to the bytes its parent has left, so truncated or hostile
// files are read as far as they go and never past their end.
#pragma once
#include <cstdint>
#include <span>

#include "engine/model/records.h"
#include "platform/core/result.h"

namespace VL3D::Qmx {

inline constexpr uint64_t kMinimumModelFileSize = 65;
inline constexpr size_t kRenamedTextureCount = 128;

// S_OK, or E_FAIL for a file of 64 bytes or fewer, a wrong magic, or a
// version chunk met in the walk that leaves the version other than 800.
// Records that break their layout are read as far as they go.
HRESULT ReadModel(std::span<const uint8_t> bytes, ModelData& model);

}  // namespace VL3D::Qmx
