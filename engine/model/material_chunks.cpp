// Readers of the textures, materials, texture animations and geoset
// animations.
#include "engine/model/chunk_readers.h"
#include "engine/model/model_reader.h"

namespace VL3D::Qmx {
namespace {

// 4-byte replaceable id + 260-byte file name + 4-byte flags = 268 bytes per texture record.
constexpr uint64_t kTextureRecordSize = 268;

// The size word is read as signed, so a word of 0x80000000 or more comes out negative and the
// callers' size < 1 test ends their walk.
int32_t PeekSize(const ByteCursor& cursor) {
  return static_cast<int32_t>(cursor.PeekU32());
}

// Tracks that follow a fixed record are read only when the first one has
// one of the expected tags.
void ReadTracksStartingWith(ByteCursor run, std::initializer_list<uint32_t> firstTags, TrackList& tracks) {
  // Fewer than 4 bytes left means there is no tag to test, and the track list stays empty.
  if (!run.Has(4)) return;
  const uint32_t first = run.PeekU32();
  for (uint32_t tag : firstTags) {
    if (first == tag) {
      ReadTrackRun(run, tracks);
      return;
    }
  }
}

// The fixed part is the 4-byte size plus six 4-byte fields, 28 bytes in all, and tracks may follow
// it.
void ReadLayer(ByteCursor record, Layer& layer) {
  record.Skip(4);  // inclusive size
  record.U32(layer.filterMode);
  record.U32(layer.shadingFlags);
  record.U32(layer.textureId);
  record.I32(layer.textureAnimationId);
  record.U32(layer.coordId);
  record.F32(layer.alpha);
  // Any first tag other than KMTA or KMTF leaves layer.tracks empty, even when bytes remain.
  ReadTracksStartingWith(record, {kTagKMTA, kTagKMTF}, layer.tracks);
}

void ReadMaterial(ByteCursor record, Material& material) {
  record.Skip(4);  // inclusive size
  record.U32(material.priorityPlane);
  record.U32(material.flags);
  uint32_t tag = 0;
  uint32_t layerCount = 0;
  // Without a LAYS tag and a count, the material is kept with no layers, because the caller has
  // already added it.
  if (!record.U32(tag) || tag != kTagLAYS || !record.U32(layerCount)) return;
  // The loop also stops when fewer than 4 bytes remain, so a count larger than the record holds
  // cannot run past it.
  for (uint32_t i = 0; i < layerCount && record.Has(4); ++i) {
    const int32_t size = PeekSize(record);
    if (size < 1) return;
    // The layer's bytes are taken before the cap is checked, so layers that are passed over are
    // still stepped over.
    ByteCursor layerBytes = record.Take(uint64_t(size));
    // Layers past the eighth are passed over.
    if (material.layers.size() == kMaxLayers) continue;
    ReadLayer(layerBytes, material.layers.emplace_back());
  }
}

}  // namespace

void ReadTextures(ByteCursor chunk, std::vector<TextureRecord>& textures) {
  // A trailing part of a record is ignored: for example, 600 bytes give 2 records, and the last 64
  // bytes are not read.
  const uint64_t count = chunk.Remaining() / kTextureRecordSize;
  textures.resize(count);
  for (uint64_t i = 0; i < count; ++i) {
    TextureRecord& texture = textures[i];
    chunk.U32(texture.replaceableId);
    chunk.Text(texture.fileName, 260);
    chunk.U32(texture.flags);
    // Textures are looked for as DDS files whatever the name says.
    if (i < kRenamedTextureCount && texture.fileName.size() > 3) {
      // The last three characters are overwritten whether or not they follow a dot: "a.tga"
      // becomes "a.dds", "abcd" becomes "adds". Names of 3 characters or fewer keep their text.
      texture.fileName.replace(texture.fileName.size() - 3, 3, "dds");
    }
  }
}

// Each record is stepped over by its inclusive size, and a size below 1 ends the walk, keeping the
// materials read before it.
void ReadMaterials(ByteCursor chunk, std::vector<Material>& materials) {
  while (chunk.Has(4)) {
    const int32_t size = PeekSize(chunk);
    if (size < 1) return;
    ReadMaterial(chunk.Take(uint64_t(size)), materials.emplace_back());
  }
}

void ReadTextureAnimations(ByteCursor chunk, std::vector<TextureAnimation>& animations) {
  while (chunk.Has(4)) {
    const int32_t size = PeekSize(chunk);
    if (size < 1) return;
    ByteCursor record = chunk.Take(uint64_t(size));
    // This skips the record's inclusive size word; everything after it is the track run.
    record.Skip(4);
    ReadTrackRun(record, animations.emplace_back().tracks);
  }
}

void ReadGeosetAnimations(ByteCursor chunk, std::vector<GeosetAnimation>& animations) {
  while (chunk.Has(4)) {
    const int32_t size = PeekSize(chunk);
    if (size < 1) return;
    ByteCursor record = chunk.Take(uint64_t(size));
    // The entry is added before its fields are read, so a record cut short still adds an
    // animation.
    GeosetAnimation& animation = animations.emplace_back();
    record.Skip(4);
    record.F32(animation.alpha);
    record.U32(animation.flags);
    record.Vec3(animation.color);
    record.I32(animation.geosetId);
    // The fixed part is 4 (size) + 4 + 4 + 12 + 4 = 28 bytes, and tracks are read only when the
    // next tag is KGAO.
    ReadTracksStartingWith(record, {kTagKGAO}, animation.tracks);
  }
}

}  // namespace VL3D::Qmx
