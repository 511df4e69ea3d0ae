// Model files: read the bytes as a model, then merge its geosets, build its
// node tree and evaluate its bones' tracks, as a load does. Whatever is read
// must fit in the bytes it came from, merged indexes must name merged
// vertices and node links must name entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/model/geoset_merge.h"
#include "engine/model/model_reader.h"
#include "engine/model/node_table.h"
#include "engine/model/track_interpolation.h"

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
  for (const auto& emitter : model.ribbonEmitters) used += TrackBytes(emitter.tracks);
  Check(used <= size);

  const VL3D::Qmx::MergedGeometry merged = VL3D::Qmx::MergeGeosets(model, VL3D::Qmx::ObjectCount(model));
  for (const auto& range : merged.geosets) {
    for (uint32_t i = 0; i < range.triangleCount * 3; ++i) {
      Check(range.vertexBase + merged.indices[range.indexBase + i] < merged.vertices.size());
    }
  }
  const VL3D::Qmx::NodeTable nodes = VL3D::Qmx::BuildNodeTable(model);
  for (const auto& entry : nodes.entries) {
    for (int32_t link :
         {entry.parent, entry.firstChild, entry.lastChild, entry.previousSibling, entry.nextSibling}) {
      Check(link >= -1 && link < static_cast<int32_t>(nodes.Count()));
    }
    // Every chain of parents reaches the root.
    int32_t at = entry.parent;
    for (uint32_t steps = 0; at > 0; ++steps) {
      Check(steps <= nodes.Count());
      at = nodes.entries[at].parent;
    }
  }
  float value[4];
  const auto interpolate = [&](const VL3D::Qmx::TrackList& tracks) {
    for (const auto& track : tracks) {
      for (uint32_t frame : {0u, 100u, 0xFFFFFFFFu})
        VL3D::Qmx::InterpolateTrack(track, frame, 0, 1000, value);
    }
  };
  for (const auto& bone : model.bones) interpolate(bone.node.tracks);
  // The effect controllers animate their parameters from the emitter tracks.
  for (const auto& emitter : model.particleEmitters) interpolate(emitter.tracks);
  for (const auto& emitter : model.ribbonEmitters) interpolate(emitter.tracks);
  return 0;
}
