/*
 * Serializes ModelData to bytes through ByteWriter: the magic, a version chunk, the MODL record,
 * then each non-empty list as a tagged chunk in a fixed order. Size-prefixed parts open a slot
 * with BeginSize and fill it with EndSize once their contents are written; chunk bodies pass false
 * and the records inside them pass true. Points the reader turns (the info and sequence bounds,
 * pivots and collision points) go through UnturnPoint here. Geoset positions and normals are
 * written as stored, because the model_parts builders already turned them.
 */
#include "tools/model-builder/model_writer.h"

#include "tools/model-builder/byte_writer.h"

namespace VL3D::ModelBuilder {
namespace {

using namespace VL3D::Qmx;

// Tracks are written back to back with no count in front, so each one starts with its tag. Each
// key is its frame followed by stride floats taken from the flat values list.
void WriteTracks(ByteWriter& w, const TrackList& tracks) {
  for (const Track& track : tracks) {
    w.U32(track.tag);
    w.U32(track.KeyCount());
    w.U32(track.interpolation);
    w.I32(track.globalSequence);
    const uint32_t stride = track.KeyStride();
    for (uint32_t k = 0; k < track.KeyCount(); ++k) {
      w.U32(track.frames[k]);
      for (uint32_t f = 0; f < stride; ++f) w.F32(track.values[size_t{k} * stride + f]);
    }
  }
}

void WriteNode(ByteWriter& w, const Node& node) {
  const size_t size = w.BeginSize();
  w.Text(node.name, 80);
  w.I32(node.objectId);
  w.I32(node.parentId);
  w.U32(node.flags);
  WriteTracks(w, node.tracks);
  w.EndSize(size, true);
}

// An empty list writes nothing, not even its tag, so an absent list reads back as empty.
template <class List, class WriteOne>
void Chunk(ByteWriter& w, const char* tag, const List& list, WriteOne writeOne) {
  if (list.empty()) return;
  w.Tag(tag);
  const size_t size = w.BeginSize();
  for (const auto& item : list) writeOne(item);
  w.EndSize(size, false);
}

void WriteInfo(ByteWriter& w, const ModelInfo& info) {
  w.Tag("MODL");
  // 372 is the byte count of the fields that follow: 80 + 260 + 4 + 12 + 12 + 4.
  w.U32(372);
  w.Text(info.name, 80);
  w.Text(info.animationFile, 260);
  w.F32(info.boundsRadius);
  w.Vec3(UnturnPoint(info.minimum));
  w.Vec3(UnturnPoint(info.maximum));
  w.U32(info.blendTime);
}

void WriteSequence(ByteWriter& w, const Sequence& s) {
  w.Text(s.name, 80);
  w.U32(s.startFrame);
  w.U32(s.endFrame);
  w.F32(s.moveSpeed);
  w.U32(s.flags);
  w.F32(s.rarity);
  w.U32(s.syncPoint);
  w.F32(s.boundsRadius);
  w.Vec3(UnturnPoint(s.minimum));
  w.Vec3(UnturnPoint(s.maximum));
}

void WriteMaterial(ByteWriter& w, const Material& material) {
  const size_t size = w.BeginSize();
  w.U32(material.priorityPlane);
  w.U32(material.flags);
  // The layer count follows the tag, and each layer then carries its own size.
  w.Tag("LAYS");
  w.U32(static_cast<uint32_t>(material.layers.size()));
  for (const Layer& layer : material.layers) {
    const size_t layerSize = w.BeginSize();
    w.U32(layer.filterMode);
    w.U32(layer.shadingFlags);
    w.U32(layer.textureId);
    w.I32(layer.textureAnimationId);
    w.U32(layer.coordId);
    w.F32(layer.alpha);
    WriteTracks(w, layer.tracks);
    w.EndSize(layerSize, true);
  }
  w.EndSize(size, true);
}

// Unlike Chunk, this writes an item count rather than a byte size, and it writes the tag even when
// the list is empty.
template <class T, class WriteOne>
void SubChunk(ByteWriter& w, const char* tag, const std::vector<T>& items, WriteOne writeOne) {
  w.Tag(tag);
  w.U32(static_cast<uint32_t>(items.size()));
  for (const T& item : items) writeOne(item);
}

void WriteGeoset(ByteWriter& w, const Geoset& g) {
  const size_t size = w.BeginSize();
  auto vec3 = [&](const Vector3& v) { w.Vec3(v); };
  auto word = [&](uint32_t v) { w.U32(v); };
  SubChunk(w, "VRTX", g.positions, vec3);
  SubChunk(w, "NRMS", g.normals, vec3);
  SubChunk(w, "PTYP", g.faceTypes, word);
  SubChunk(w, "PCNT", g.faceGroups, word);
  SubChunk(w, "PVTX", g.indices, [&](uint16_t v) { w.U16(v); });
  SubChunk(w, "GNDX", g.vertexGroups, [&](uint8_t v) { w.U8(v); });
  SubChunk(w, "MTGC", g.matrixGroupSizes, word);
  SubChunk(w, "MATS", g.matrixIndices, word);
  w.U32(g.materialId);
  w.U32(g.selectionGroup);
  w.U32(g.selectionFlags);
  w.F32(g.boundsRadius);
  w.Vec3(g.minimum);
  w.Vec3(g.maximum);
  w.U32(static_cast<uint32_t>(g.extents.size()));
  for (const Extent& e : g.extents) {
    w.F32(e.boundsRadius);
    w.Vec3(e.minimum);
    w.Vec3(e.maximum);
  }
  // The uvSetCount follows UVAS, and UVBS is written once, holding every uv, only when there are
  // any.
  w.Tag("UVAS");
  w.U32(g.uvSetCount);
  if (!g.uvs.empty()) SubChunk(w, "UVBS", g.uvs, [&](const Vector2& v) { w.Vec2(v); });
  w.EndSize(size, true);
}

void WriteGeosetAnimation(ByteWriter& w, const GeosetAnimation& a) {
  const size_t size = w.BeginSize();
  w.F32(a.alpha);
  w.U32(a.flags);
  w.Vec3(a.color);
  w.I32(a.geosetId);
  WriteTracks(w, a.tracks);
  w.EndSize(size, true);
}

void WriteAttachment(ByteWriter& w, const Attachment& a) {
  const size_t size = w.BeginSize();
  WriteNode(w, a.node);
  w.Text(a.path, 256);
  w.U32(a.pathTail);
  w.U32(a.attachmentId);
  w.EndSize(size, true);
}

void WriteParticleData(ByteWriter& w, const ParticleEmitterData& d) {
  // The order of fields is fixed. The colour, alpha and interval lists that follow are written
  // with no counts, so their lengths must match what the reader expects.
  for (float f :
       {d.speed, d.variation, d.latitude, d.gravity, d.lifespan, d.emissionRate, d.width, d.length}) {
    w.F32(f);
  }
  for (uint32_t u : {d.filterMode, d.rows, d.columns, d.headOrTail}) w.U32(u);
  w.F32(d.tailLength);
  w.F32(d.time);
  for (const Vector3& c : d.segmentColors) w.Vec3(c);
  for (uint8_t a : d.segmentAlphas) w.U8(a);
  w.Vec3(d.segmentScaling);
  for (const auto* intervals :
       {&d.headIntervals, &d.headDecayIntervals, &d.tailIntervals, &d.tailDecayIntervals}) {
    for (uint32_t u : *intervals) w.U32(u);
  }
  for (uint32_t u : {d.textureId, d.squirt, d.priorityPlane, d.replaceableId}) w.U32(u);
}

void WriteRibbonData(ByteWriter& w, const RibbonEmitterData& d) {
  w.F32(d.heightAbove);
  w.F32(d.heightBelow);
  w.F32(d.alpha);
  w.Vec3(d.color);
  w.F32(d.lifespan);
  for (uint32_t u : {d.textureSlot, d.emissionRate, d.rows, d.columns, d.materialId}) w.U32(u);
  w.F32(d.gravity);
}

template <class Emitter, class WriteData>
void WriteEmitter(ByteWriter& w, const Emitter& e, WriteData writeData) {
  const size_t size = w.BeginSize();
  WriteNode(w, e.node);
  writeData(w, e.data);
  WriteTracks(w, e.tracks);
  w.EndSize(size, true);
}

// A collision shape has no size prefix of its own. What follows the point depends on the type: a
// box writes its second point, a cylinder writes height then radius, and any other type writes
// only the radius.
void WriteCollisionShape(ByteWriter& w, const CollisionShape& s) {
  WriteNode(w, s.node);
  w.U32(s.type);
  w.Vec3(UnturnPoint(s.point));
  switch (s.type) {
    case kShapeBox:
      w.Vec3(UnturnPoint(s.point2));
      break;
    case kShapeCylinder:
      w.F32(s.height);
      w.F32(s.radius);
      break;
    default:
      w.F32(s.radius);
      break;
  }
}

}  // namespace

std::vector<uint8_t> WriteModel(const ModelData& m) {
  ByteWriter w;
  w.Tag("MDLX");
  w.Tag("VERS");
  // The VERS chunk's byte size is 4, and a version of 0 falls back to kModelVersion.
  w.U32(4);
  w.U32(m.version ? m.version : kModelVersion);
  WriteInfo(w, m.info);
  Chunk(w, "SEQS", m.sequences, [&](const Sequence& s) { WriteSequence(w, s); });
  Chunk(w, "GLBS", m.globalSequences, [&](uint32_t d) { w.U32(d); });
  Chunk(w, "TEXS", m.textures, [&](const TextureRecord& t) {
    w.U32(t.replaceableId);
    w.Text(t.fileName, 260);
    w.U32(t.flags);
  });
  Chunk(w, "MTLS", m.materials, [&](const Material& material) { WriteMaterial(w, material); });
  Chunk(w, "TXAN", m.textureAnimations, [&](const TextureAnimation& a) {
    const size_t size = w.BeginSize();
    WriteTracks(w, a.tracks);
    w.EndSize(size, true);
  });
  Chunk(w, "GEOS", m.geosets, [&](const Geoset& g) { WriteGeoset(w, g); });
  Chunk(w, "GEOA", m.geosetAnimations, [&](const GeosetAnimation& a) { WriteGeosetAnimation(w, a); });
  // Each bone is its node followed by two ids, with no size of its own around them.
  Chunk(w, "BONE", m.bones, [&](const Bone& b) {
    WriteNode(w, b.node);
    w.I32(b.geosetId);
    w.I32(b.geosetAnimationId);
  });
  Chunk(w, "HELP", m.helpers, [&](const Helper& h) { WriteNode(w, h.node); });
  Chunk(w, "ATCH", m.attachments, [&](const Attachment& a) { WriteAttachment(w, a); });
  Chunk(w, "PIVT", m.pivots, [&](const Vector3& p) { w.Vec3(UnturnPoint(p)); });
  Chunk(w, "PRE2", m.particleEmitters,
        [&](const ParticleEmitter& e) { WriteEmitter(w, e, WriteParticleData); });
  Chunk(w, "RIBB", m.ribbonEmitters, [&](const RibbonEmitter& e) { WriteEmitter(w, e, WriteRibbonData); });
  Chunk(w, "CLID", m.collisionShapes, [&](const CollisionShape& s) { WriteCollisionShape(w, s); });
  // The buffer is moved out of the writer, which is discarded here.
  return std::move(w.Bytes());
}

}  // namespace VL3D::ModelBuilder
