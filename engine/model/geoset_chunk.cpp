// Reader of the geosets: up to eight known sub-chunks, then the tail with
// the material, the extents and the first texture-coordinate set.
#include "engine/model/chunk_readers.h"

namespace VL3D::Qmx {
namespace {

// Only known sub-chunks count toward this limit; unknown ones are skipped without counting.
constexpr int kMaxSubChunks = 8;
// One float radius and two three-float points: 4 + 12 + 12 bytes.
constexpr uint64_t kExtentSize = 28;

// Reads count elements of elementSize bytes, as many as the cursor holds.
template <class T, class ReadOne>
void ReadArray(ByteCursor& cursor, uint32_t count, uint64_t elementSize, std::vector<T>& out,
               ReadOne readOne) {
  // With fewer bytes than count elements, only whole elements are read and the rest is skipped, so
  // later reads on this cursor find nothing. For example, 10 words requested from 30 bytes give 7.
  const uint64_t present = cursor.Remaining() / elementSize;
  const uint64_t n = count < present ? count : present;
  out.resize(n);
  for (uint64_t i = 0; i < n; ++i) readOne(cursor, out[i]);
  if (count > n) cursor.Skip(cursor.Remaining());
}

void Words(ByteCursor& c, uint32_t count, std::vector<uint32_t>& out) {
  ReadArray(c, count, 4, out, [](ByteCursor& r, uint32_t& v) { r.U32(v); });
}
void Points(ByteCursor& c, uint32_t count, std::vector<Vector3>& out) {
  ReadArray(c, count, 12, out, [](ByteCursor& r, Vector3& v) { r.Vec3(v); });
}

// The sub-chunks; false when the geoset's reading stops early.
bool ReadSubChunks(ByteCursor& g, Geoset& geoset) {
  // Each sub-chunk header is a tag and a count, 8 bytes in all; for known tags the count is an
  // element count.
  for (int taken = 0; taken < kMaxSubChunks && g.Has(8);) {
    uint32_t tag = 0;
    uint32_t count = 0;
    g.U32(tag);
    g.U32(count);
    switch (tag) {
      case kTagVRTX:
        Points(g, count, geoset.positions);
        break;
      case kTagNRMS:
        Points(g, count, geoset.normals);
        break;
      case kTagPTYP:
        Words(g, count, geoset.faceTypes);
        // A geoset whose first face type is not triangles stops here, and its tail is never read.
        if (geoset.faceTypes.empty() || geoset.faceTypes[0] != kFaceTypeTriangles) return false;
        break;
      case kTagPCNT:
        Words(g, count, geoset.faceGroups);
        break;
      case kTagPVTX: {
        // The index count must equal the number of face groups times the first group's value, so
        // the face groups must come earlier. For example, 2 groups of 6 need 12 indices.
        const uint64_t expected =
            geoset.faceGroups.empty() ? 0 : uint64_t{geoset.faceGroups.size()} * geoset.faceGroups[0];
        if (count != expected) return false;
        ReadArray(g, count, 2, geoset.indices, [](ByteCursor& r, uint16_t& v) { r.U16(v); });
        // Only whole triangles are kept: 8 indices read become 6.
        geoset.indices.resize(geoset.indices.size() / 3 * 3);
        break;
      }
      case kTagGNDX:
        ReadArray(g, count, 1, geoset.vertexGroups, [](ByteCursor& r, uint8_t& v) { r.U8(v); });
        break;
      case kTagMTGC:
        Words(g, count, geoset.matrixGroupSizes);
        break;
      case kTagMATS:
        Words(g, count, geoset.matrixIndices);
        break;
      default:
        g.Skip(count);  // an unknown sub-chunk: its count is a byte size
        continue;
    }
    ++taken;
  }
  return true;
}

void ReadTail(ByteCursor& g, Geoset& geoset) {
  g.U32(geoset.materialId);
  g.U32(geoset.selectionGroup);
  g.U32(geoset.selectionFlags);
  g.F32(geoset.boundsRadius);
  g.Vec3(geoset.minimum);
  g.Vec3(geoset.maximum);
  uint32_t extentCount = 0;
  g.U32(extentCount);
  ReadArray(g, extentCount, kExtentSize, geoset.extents, [](ByteCursor& r, Extent& e) {
    r.F32(e.boundsRadius);
    r.Vec3(e.minimum);
    r.Vec3(e.maximum);
  });
  uint32_t tag = 0;
  // Texture coordinates are read only when UVAS and then UVBS follow and the UVBS count equals the
  // vertex count; otherwise they stay empty, and a short read clears them.
  if (!g.U32(tag) || tag != kTagUVAS || !g.U32(geoset.uvSetCount)) return;
  uint32_t count = 0;
  if (!g.U32(tag) || tag != kTagUVBS || !g.U32(count) || count != geoset.positions.size()) return;
  ReadArray(g, count, 8, geoset.uvs, [](ByteCursor& r, Vector2& v) { r.Vec2(v); });
  if (geoset.uvs.size() != count) geoset.uvs.clear();
}

}  // namespace

void ReadGeosets(ByteCursor chunk, std::vector<Geoset>& geosets) {
  while (chunk.Has(4)) {
    // The size word counts itself, and g then skips it; a size below 1, including any with the top
    // bit set, ends the reading.
    const int32_t size = static_cast<int32_t>(chunk.PeekU32());
    if (size < 1) return;
    ByteCursor g = chunk.Take(uint64_t(size));
    g.Skip(4);
    Geoset& geoset = geosets.emplace_back();
    // A geoset is kept even when its sub-chunks stop early, with its tail fields left at their
    // defaults.
    if (ReadSubChunks(g, geoset)) ReadTail(g, geoset);
  }
}

}  // namespace VL3D::Qmx
