// Model files: read the bytes as a model. Whatever is read must fit in the
// bytes it came from: no list can hold more records than the file has room
// for, and layers stay within their limit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/model/model_reader.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

size_t TrackBytes(const VL3D::Qmx::TrackList& tracks) {
  size_t bytes = 0;
  for (const auto& track : tracks) {
    Check(track.values.size() == size_t{track.KeyCount()} * track.KeyStride());
    bytes += 16 + size_t{track.KeyCount()} * track.keySize;
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input, so any read past it is seen.
  std::vector<uint8_t> bytes(data, data + size);
  VL3D::Qmx::ModelData model;
  if (VL3D::Qmx::ReadModel(bytes, model) != S_OK) return 0;
  size_t used = 0;
  for (const auto& material : model.materials) {
    Check(material.layers.size() <= VL3D::Qmx::kMaxLayers);
    for (const auto& layer : material.layers) used += TrackBytes(layer.tracks);
  }
  for (const auto& bone : model.bones) used += TrackBytes(bone.node.tracks);
  for (const auto& geoset : model.geosets) {
    Check(geoset.indices.size() % 3 == 0);
    Check(geoset.uvs.empty() || geoset.uvs.size() == geoset.positions.size());
    used += geoset.positions.size() * 12 + geoset.normals.size() * 12 + geoset.indices.size() * 2;
  }
  for (const auto& emitter : model.particleEmitters) used += TrackBytes(emitter.tracks);
  Check(used <= size);
  return 0;
}
