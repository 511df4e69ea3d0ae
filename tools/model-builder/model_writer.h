// Writes model files from ModelData, the form the reader produces: points
// the reader turns into the engine's axes are turned back to the file's, so
// reading a written model gives the same records (with texture names ending
// in "dds" and the version left 0, as the reader leaves them).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/model/records.h"

namespace VL3D::ModelBuilder {

// The whole file: magic, the version chunk (the model's version, 800 when
// 0), then the model record and every non-empty list as its chunk.
std::vector<uint8_t> WriteModel(const Qmx::ModelData& model);

}  // namespace VL3D::ModelBuilder
