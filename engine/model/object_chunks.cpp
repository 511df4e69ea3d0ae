// Readers of the chunks of animated objects: bones, helpers, attachments,
// particle and ribbon emitters and collision shapes.
#include "engine/model/chunk_readers.h"

namespace VL3D::Qmx {
namespace {

// A record size word read as the signed number the format means by it.
int32_t PeekSize(const ByteCursor& cursor) {
  return static_cast<int32_t>(cursor.PeekU32());
}

void ReadParticleData(ByteCursor data, ParticleEmitterData& d) {
  for (float* f :
       {&d.speed, &d.variation, &d.latitude, &d.gravity, &d.lifespan, &d.emissionRate, &d.width, &d.length}) {
    data.F32(*f);
  }
  for (uint32_t* u : {&d.filterMode, &d.rows, &d.columns, &d.headOrTail}) data.U32(*u);
  data.F32(d.tailLength);
  data.F32(d.time);
  for (Vector3& color : d.segmentColors) data.Vec3(color);
  for (uint8_t& alpha : d.segmentAlphas) data.U8(alpha);
  data.Vec3(d.segmentScaling);  // from here on the fields sit at odd offsets
  for (auto* intervals : {&d.headIntervals, &d.headDecayIntervals, &d.tailIntervals, &d.tailDecayIntervals}) {
    for (uint32_t& u : *intervals) data.U32(u);
  }
  for (uint32_t* u : {&d.textureId, &d.squirt, &d.priorityPlane, &d.replaceableId}) data.U32(*u);
}

void ReadRibbonData(ByteCursor data, RibbonEmitterData& d) {
  data.F32(d.heightAbove);
  data.F32(d.heightBelow);
  data.F32(d.alpha);
  data.Vec3(d.color);
  data.F32(d.lifespan);
  for (uint32_t* u : {&d.textureSlot, &d.emissionRate, &d.rows, &d.columns, &d.materialId}) data.U32(*u);
  data.F32(d.gravity);
}

// Emitter records: inclusive size (0 is skipped), node, fixed data, tracks.
template <class Emitter, class ReadData>
void ReadEmitters(ByteCursor chunk, uint64_t dataSize, ReadData readData, std::vector<Emitter>& emitters) {
  // Unlike the other readers, a zero size word is stepped over as 4 bytes instead of ending the
  // walk. Because the size is unsigned, a huge size simply takes the rest of the chunk.
  while (chunk.Has(4)) {
    const uint32_t size = chunk.PeekU32();
    if (size == 0) {
      chunk.Skip(4);
      continue;
    }
    ByteCursor record = chunk.Take(size);
    record.Skip(4);
    Emitter emitter;
    // The node is cut to the size word at its own start, and ReadNode is asked for both optional
    // parts.
    ReadNode(record.Take(record.PeekU32()), emitter.node, true, true);
    // The fixed data is cut to dataSize, so readData cannot read into the tracks.
    readData(record.Take(dataSize), emitter.data);
    // Whatever follows the fixed data is read as tracks, with no check of the first tag.
    ReadTrackRun(record, emitter.tracks);
    emitters.push_back(std::move(emitter));
  }
}

}  // namespace

void ReadBones(ByteCursor chunk, std::vector<Bone>& bones) {
  while (chunk.Has(4)) {
    const int32_t nodeSize = PeekSize(chunk);
    if (nodeSize < 1) return;
    // A bone record is its node, whose size word counts only the node, followed by two 4-byte ids,
    // hence nodeSize + 8.
    ByteCursor record = chunk.Take(uint64_t(nodeSize) + 8);
    Bone bone;
    // ReadNode's two flags come from the node size: above 95 and above 110 for bones.
    ReadNode(record.Take(uint64_t(nodeSize)), bone.node, nodeSize > 95, nodeSize > 110);
    record.I32(bone.geosetId);
    record.I32(bone.geosetAnimationId);
    bones.push_back(std::move(bone));
  }
}

void ReadHelpers(ByteCursor chunk, std::vector<Helper>& helpers) {
  while (chunk.Has(4)) {
    const int32_t nodeSize = PeekSize(chunk);
    if (nodeSize < 1) return;
    Helper helper;
    // A helper is a bare node, so its node size is its whole record; its thresholds are 87 and
    // 102.
    ReadNode(chunk.Take(uint64_t(nodeSize)), helper.node, nodeSize > 87, nodeSize > 102);
    helpers.push_back(std::move(helper));
  }
}

void ReadAttachments(ByteCursor chunk, std::vector<Attachment>& attachments) {
  while (chunk.Has(4)) {
    const int32_t size = PeekSize(chunk);
    if (size < 1) return;
    ByteCursor record = chunk.Take(uint64_t(size));
    record.Skip(4);
    // An attachment record is an outer size word, then a node with its own size, a 256-byte path
    // field, pathTail and the attachment id.
    const uint32_t nodeSize = record.PeekU32();
    Attachment attachment;
    ReadNode(record.Take(nodeSize), attachment.node, true, nodeSize > 102);
    // The path is read on a copy, so the record moves past exactly 256 bytes however much Text
    // reads.
    ByteCursor path = record;
    path.Text(attachment.path, kAttachmentPathSize);
    record.Skip(256);
    record.U32(attachment.pathTail);
    record.U32(attachment.attachmentId);
    attachments.push_back(std::move(attachment));
  }
}

void ReadParticleEmitters(ByteCursor chunk, std::vector<ParticleEmitter>& emitters) {
  ReadEmitters(chunk, kParticleEmitterDataSize, ReadParticleData, emitters);
}

void ReadRibbonEmitters(ByteCursor chunk, std::vector<RibbonEmitter>& emitters) {
  ReadEmitters(chunk, kRibbonEmitterDataSize, ReadRibbonData, emitters);
}

// Collision shapes have no outer size word, so the length of each record depends on its type, and
// a misread type shifts every record after it.
void ReadCollisionShapes(ByteCursor chunk, std::vector<CollisionShape>& shapes) {
  while (chunk.Has(4)) {
    const int32_t nodeSize = PeekSize(chunk);
    if (nodeSize < 1) return;
    CollisionShape shape;
    ReadNode(chunk.Take(uint64_t(nodeSize)), shape.node, true, true);
    chunk.U32(shape.type);
    chunk.Vec3(shape.point);
    shape.point = TurnPoint(shape.point);
    switch (shape.type) {
      case kShapeBox:
        chunk.Vec3(shape.point2);
        shape.point2 = TurnPoint(shape.point2);
        break;
      case kShapeCylinder:
        chunk.F32(shape.height);
        chunk.F32(shape.radius);
        break;
      default:
        // Any type that is neither box nor cylinder becomes a sphere with one radius: type 7, for
        // example, is read as a sphere.
        shape.type = kShapeSphere;
        chunk.F32(shape.radius);
        break;
    }
    shapes.push_back(std::move(shape));
  }
}

}  // namespace VL3D::Qmx
