/*
 * Turns a model file's bytes into a ModelData by walking tagged chunks: each 8-byte header (tag,
 * then size) is followed by a cursor over size bytes that ReadChunk hands to a record reader.
 * Flags in ModelData let only the first MODL, SEQS, GLBS, TEXS, MTLS and GEOS chunks be read.
 * TXAN, GEOA, BONE, HELP, ATCH, PRE2 and RIBB chunks add to their lists, while PIVT and CLID
 * replace theirs. Bounds and pivot points go through TurnPoint as they are read.
 */
#include "engine/model/model_reader.h"

#include <cstring>

#include "engine/model/chunk_readers.h"

namespace VL3D::Qmx {
namespace {

// 4 bytes of magic + 8-byte VERS header + 4-byte version = 16.
constexpr uint64_t kFirstChunk = 16;
// 80-byte name + 260-byte animation file + 4 radius + 12 minimum + 12 maximum + 4 blend time =
// 372.
constexpr uint32_t kModelRecordSize = 372;
// 80-byte name + seven 4-byte fields + two 12-byte vectors = 132 bytes per sequence.
constexpr uint64_t kSequenceRecordSize = 132;

void ReadInfo(ByteCursor c, ModelInfo& info) {
  c.Text(info.name, 80);
  c.Text(info.animationFile, 260);
  c.F32(info.boundsRadius);
  c.Vec3(info.minimum);
  c.Vec3(info.maximum);
  c.U32(info.blendTime);
  info.minimum = TurnPoint(info.minimum);
  info.maximum = TurnPoint(info.maximum);
}

void ReadSequences(ByteCursor c, std::vector<Sequence>& sequences) {
  sequences.resize(c.Remaining() / kSequenceRecordSize);
  for (Sequence& s : sequences) {
    c.Text(s.name, 80);
    c.U32(s.startFrame);
    c.U32(s.endFrame);
    c.F32(s.moveSpeed);
    c.U32(s.flags);
    c.F32(s.rarity);
    c.U32(s.syncPoint);
    c.F32(s.boundsRadius);
    c.Vec3(s.minimum);
    c.Vec3(s.maximum);
    s.minimum = TurnPoint(s.minimum);
    s.maximum = TurnPoint(s.maximum);
  }
}

void ReadWords(ByteCursor c, std::vector<uint32_t>& words) {
  // Bytes past the last whole word are ignored.
  words.resize(c.Remaining() / 4);
  for (uint32_t& w : words) c.U32(w);
}

void ReadPivots(ByteCursor c, std::vector<Vector3>& pivots) {
  // 12 bytes per pivot, three floats; bytes past the last whole pivot are ignored.
  pivots.resize(c.Remaining() / 12);
  for (Vector3& p : pivots) {
    c.Vec3(p);
    p = TurnPoint(p);
  }
}

// One chunk of the walk; false when the load fails.
bool ReadChunk(uint32_t tag, uint32_t size, ByteCursor chunk, ModelData& m) {
  switch (tag) {
    case kTagVERS:
      // The VERS chunk at the start of the file is skipped, so this case only sees VERS chunks met
      // later in the walk. The version is read only while it is still 0 and only from a 4-byte
      // chunk. A wrong-sized VERS chunk therefore leaves it 0 and fails the load, and a second
      // VERS chunk after a good one passes without being read again.
      if (m.version == 0 && size == 4) chunk.U32(m.version);
      return m.version == kModelVersion;
    case kTagMODL:
      // The declared size must be exactly 372 and the bytes must really be there; otherwise the
      // chunk is ignored and a later MODL chunk may still fill the info.
      if (size == kModelRecordSize && !m.hasInfo && chunk.Has(kModelRecordSize)) {
        ReadInfo(chunk, m.info);
        m.hasInfo = true;
      }
      break;
    case kTagSEQS:
      if (!m.sequencesTaken) ReadSequences(chunk, m.sequences);
      // The flag is set even when the chunk held no whole record, so an empty first SEQS chunk
      // still blocks later ones.
      m.sequencesTaken = true;
      break;
    case kTagGLBS:
      if (!m.globalSequencesTaken) ReadWords(chunk, m.globalSequences);
      m.globalSequencesTaken = true;
      break;
    case kTagTEXS:
      if (!m.texturesTaken) ReadTextures(chunk, m.textures);
      m.texturesTaken = true;
      break;
    case kTagMTLS:
      if (!m.materialsTaken) ReadMaterials(chunk, m.materials);
      m.materialsTaken = true;
      break;
    case kTagTXAN:
      // There is no taken flag here, so several TXAN chunks add up in one list.
      ReadTextureAnimations(chunk, m.textureAnimations);
      break;
    case kTagGEOS:
      if (!m.geosetsTaken) ReadGeosets(chunk, m.geosets);
      m.geosetsTaken = true;
      break;
    case kTagGEOA:
      ReadGeosetAnimations(chunk, m.geosetAnimations);
      break;
    case kTagBONE:
      ReadBones(chunk, m.bones);
      break;
    case kTagHELP:
      ReadHelpers(chunk, m.helpers);
      break;
    case kTagATCH:
      ReadAttachments(chunk, m.attachments);
      break;
    case kTagPIVT:
      ReadPivots(chunk, m.pivots);  // a later chunk replaces an earlier one
      break;
    case kTagPRE2:
      ReadParticleEmitters(chunk, m.particleEmitters);
      break;
    case kTagRIBB:
      ReadRibbonEmitters(chunk, m.ribbonEmitters);
      break;
    case kTagCLID:
      m.collisionShapes.clear();  // a later chunk replaces an earlier one
      ReadCollisionShapes(chunk, m.collisionShapes);
      break;
    default:
      break;
  }
  // Unknown tags end up here harmlessly, because their bytes were already taken by the caller.
  return true;
}

}  // namespace

HRESULT ReadModel(std::span<const uint8_t> bytes, ModelData& model) {
  // The model is cleared first so nothing from an earlier load survives. A failure in the walk
  // still leaves the chunks read before it.
  model = ModelData{};
  if (bytes.size() < kMinimumModelFileSize || std::memcmp(bytes.data(), "MDLX", 4) != 0) return E_FAIL;
  ByteCursor file(bytes);
  file.Skip(kFirstChunk);  // the version chunk every file starts with is not read
  // A tail too short for a chunk header ends the walk.
  while (file.Has(8)) {
    uint32_t tag = 0;
    uint32_t size = 0;
    file.U32(tag);
    file.U32(size);
    // The chunk's bytes are taken before dispatch, so the walk always moves past the chunk whether
    // or not ReadChunk reads it.
    if (!ReadChunk(tag, size, file.Take(size), model)) return E_FAIL;
  }
  return S_OK;
}

}  // namespace VL3D::Qmx
