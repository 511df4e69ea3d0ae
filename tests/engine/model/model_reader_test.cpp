// The model file reader against files written by the model builder: round
// trips of every chunk kind, the reading rules, and hostile variants.
#include "engine/model/model_reader.h"

#include <gtest/gtest.h>

#include "engine/math/matrix.h"

#include "tests/engine/model/model_bytes.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

using namespace VL3D;
using namespace VL3D::Qmx;
using orv::test::AppendChunk;
using orv::test::ChunkBytes;
using orv::test::FindChunk;
using orv::test::Set32;
using VL3D::ModelBuilder::ByteWriter;
using VL3D::ModelBuilder::MakeTrack;
using VL3D::ModelBuilder::SampleModel;
using VL3D::ModelBuilder::WriteModel;

namespace {

// Reads into a fresh ModelData and checks the result code without stopping the test, so a caller
// can still inspect whatever the reader filled in before it refused.
ModelData Read(const std::vector<uint8_t>& bytes, HRESULT expected = S_OK) {
  ModelData model;
  EXPECT_EQ(ReadModel(bytes, model), expected);
  return model;
}

// Packs each word through ByteWriter as four bytes, giving a payload for AppendChunk; Words({800,
// 0}), for example, is eight bytes long.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  ByteWriter w;
  for (uint32_t word : words) w.U32(word);
  return std::move(w.Bytes());
}

}  // namespace

// The sample is written and read back; the spot checks run before the full comparison so that a
// failure points at the part that differs.
TEST(ModelReader, RoundTripsEveryChunkKind) {
  const ModelData sample = SampleModel();
  const ModelData read = Read(WriteModel(sample));
  // Spot checks that name what each part of the comparison covers.
  EXPECT_EQ(read.version, 0u);  // the chunk at byte 4 is not read
  EXPECT_EQ(read.sequences.size(), 2u);
  EXPECT_EQ(read.geosets.size(), 2u);
  EXPECT_EQ(read.geosets[1].matrixGroupSizes, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(read.materials[1].layers[1].AlphaTrack()->KeyCount(), 2u);
  EXPECT_EQ(read.bones[0].node.tracks[1].keySize, 20u);
  EXPECT_EQ(read.particleEmitters[0].data.segmentScaling, (Vector3{1, 2, 3}));  // at an odd offset
  EXPECT_EQ(read.collisionShapes.size(), 3u);
  EXPECT_EQ(read.attachments[1].attachmentId, 1u);
  EXPECT_EQ(read, sample);
}

TEST(ModelReader, TurnsModelSequencePivotAndCollisionPointsButNotVertices) {
  ModelData sample = SampleModel();
  const std::vector<uint8_t> bytes = WriteModel(sample);
  // In the file the pivot (4, 10, 0) is stored as (-0, 4, 10): x = -z, y = x, z = y.
  const size_t pivots = FindChunk(bytes, "PIVT");
  ASSERT_NE(pivots, SIZE_MAX);
  float stored[3];
  // Skips the 8-byte chunk header and two 12-byte pivots (three floats each) to reach the third
  // pivot.
  std::memcpy(stored, bytes.data() + pivots + 8 + 2 * 12, sizeof stored);
  EXPECT_EQ(stored[1], 4.0f);
  EXPECT_EQ(stored[2], 10.0f);
  // x takes y, y takes z and z takes -x, so (1, 2, 3) becomes (2, 3, -1); UnturnPoint undoes it.
  EXPECT_EQ(TurnPoint({1, 2, 3}), (Vector3{2, 3, -1}));
  EXPECT_EQ(UnturnPoint(TurnPoint({1, 2, 3})), (Vector3{1, 2, 3}));
  // A rotation turned with the points: turning then rotating is rotating
  // then turning.
  const Quaternion q = QuaternionRotationAxis({1, 2, 3}, 0.7f);
  const Vector3 p{4, -1, 2};
  // Both paths must agree within 1e-5, which shows that TurnRotation moves a rotation by the same
  // axis swap as TurnPoint.
  const Vector3 viaFile = TurnPoint(Vec3TransformNormal(p, MatrixRotationQuaternion(q)));
  const Vector3 viaEngine = Vec3TransformNormal(TurnPoint(p), MatrixRotationQuaternion(TurnRotation(q)));
  EXPECT_NEAR(viaFile.x, viaEngine.x, 1e-5f);
  EXPECT_NEAR(viaFile.y, viaEngine.y, 1e-5f);
  EXPECT_NEAR(viaFile.z, viaEngine.z, 1e-5f);
  EXPECT_EQ(UnturnRotation(TurnRotation(q)), q);
  // Geoset vertices stay as stored.
  const ModelData read = Read(bytes);
  EXPECT_EQ(read.geosets[0].positions, sample.geosets[0].positions);
}

TEST(ModelReader, RefusesShortFilesWrongMagicAndOtherVersions) {
  const std::vector<uint8_t> good = WriteModel(SampleModel());
  ModelData model;
  // Only the first 64 bytes of a good file are passed, which is too short to read.
  EXPECT_EQ(ReadModel(std::span(good).first(64), model), E_FAIL);
  std::vector<uint8_t> magic = good;
  // Changing one byte of the leading magic is enough for refusal.
  magic[3] = 'Y';
  EXPECT_EQ(ReadModel(magic, model), E_FAIL);

  struct Case {
    const char* what;
    uint32_t headerVersion;
    std::vector<std::vector<uint8_t>> versionChunks;  // payloads of VERS chunks in the walk
    HRESULT expected;
    uint32_t version;
  } cases[] = {
      {"only the version at byte 4, whatever it says", 700, {}, S_OK, 0},
      {"a second version chunk of 800", 800, {Words({800})}, S_OK, 800},
      {"a second version chunk of 801", 800, {Words({801})}, E_FAIL, 0},
      {"a version chunk of 8 bytes sets nothing", 800, {Words({800, 0})}, E_FAIL, 0},
      {"a later chunk does not replace the first", 800, {Words({800}), Words({900})}, S_OK, 800},
  };
  // The header version goes through WriteModel, and each VERS payload is appended after the
  // builder's chunks, so the chunk walk meets them last and in table order.
  for (const auto& c : cases) {
    ModelData sample = SampleModel();
    sample.version = c.headerVersion;
    std::vector<uint8_t> bytes = WriteModel(sample);
    for (const auto& payload : c.versionChunks) AppendChunk(bytes, "VERS", payload);
    EXPECT_EQ(ReadModel(bytes, model), c.expected) << c.what;
    if (c.expected == S_OK) {
      EXPECT_EQ(model.version, c.version) << c.what;
    }
  }
}

TEST(ModelReader, FirstChunkOnlyAndReplacingChunks) {
  ModelData first = SampleModel();
  ModelData second = SampleModel();
  second.info.name = "Second";
  second.sequences.resize(1);
  second.globalSequences = {1, 2, 3};
  second.textures.resize(1);
  second.materials.resize(1);
  second.geosets.resize(1);
  second.textureAnimations.resize(1);
  second.bones.resize(1);
  second.pivots = {{1, 2, 3}};
  second.collisionShapes.resize(1);
  std::vector<uint8_t> bytes = WriteModel(first);
  const std::vector<uint8_t> more = WriteModel(second);
  // Each tag's chunk from the second file is copied to the end, so the reader meets every kind
  // twice, the first file's copy first.
  for (const char* tag : {"MODL", "SEQS", "GLBS", "TEXS", "MTLS", "GEOS", "TXAN", "BONE", "PIVT", "CLID"}) {
    const std::vector<uint8_t> chunk = ChunkBytes(more, FindChunk(more, tag));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  const ModelData read = Read(bytes);
  EXPECT_EQ(read.info.name, "Sample");
  EXPECT_EQ(read.sequences, first.sequences);
  EXPECT_EQ(read.globalSequences, first.globalSequences);
  EXPECT_EQ(read.textures, first.textures);
  EXPECT_EQ(read.materials, first.materials);
  EXPECT_EQ(read.geosets, first.geosets);
  // Lists of animated objects and texture animations gather from every chunk.
  EXPECT_EQ(read.textureAnimations.size(), 2u);
  EXPECT_EQ(read.bones.size(), 3u);
  // Pivots and collision shapes: the last chunk wins.
  EXPECT_EQ(read.pivots, second.pivots);
  EXPECT_EQ(read.collisionShapes, second.collisionShapes);

  // A model record of another size is passed over, and the next one taken;
  // unknown tags are skipped by their size.
  std::vector<uint8_t> odd = WriteModel(SampleModel());
  // Renaming the builder's model record turns it into an unknown chunk, so only the appended
  // records can supply the model info.
  std::memcpy(odd.data() + FindChunk(odd, "MODL"), "XXXX", 4);
  // A 373-byte record is passed over and the 372-byte one is taken; the wrong record appended
  // after it does not replace it.
  std::vector<uint8_t> wrong(373, 0);
  std::memcpy(wrong.data(), "Wrong", 5);
  std::vector<uint8_t> right(372, 0);
  std::memcpy(right.data(), "Right", 5);
  AppendChunk(odd, "MODL", wrong);
  AppendChunk(odd, "MODL", right);
  AppendChunk(odd, "MODL", wrong);
  const ModelData late = Read(odd);
  EXPECT_TRUE(late.hasInfo);
  EXPECT_EQ(late.info.name, "Right");
}

TEST(ModelReader, TexturesAreLookedForAsDds) {
  ModelData model = SampleModel();
  model.textures.clear();
  // 130 textures, so that names past the first 128 exist and show the renaming limit.
  for (int i = 0; i < 130; ++i) model.textures.push_back({0, "t" + std::to_string(i) + ".blp", 0});
  model.textures[0].fileName = "Textures\\char.blp";
  // A three-character name stays as it is, while "abcd" has its last three characters replaced,
  // whatever they were, giving "adds".
  model.textures[1].fileName = "abc";
  model.textures[2].fileName = "abcd";
  const ModelData read = Read(WriteModel(model));
  ASSERT_EQ(read.textures.size(), 130u);
  EXPECT_EQ(read.textures[0].fileName, "Textures\\char.dds");
  EXPECT_EQ(read.textures[1].fileName, "abc");
  EXPECT_EQ(read.textures[2].fileName, "adds");
  EXPECT_EQ(read.textures[127].fileName, "t127.dds");
  EXPECT_EQ(read.textures[128].fileName, "t128.blp");  // only the first 128 are renamed
}

TEST(ModelReader, TrackKeySizesAndRuns) {
  struct Case {
    const char* tag;
    uint32_t interpolation;
    uint32_t keySize;
  } cases[] = {{"KMTA", 0, 8},  {"KRHB", 1, 8},  {"KP2W", 2, 16}, {"KGTR", 1, 16}, {"KTTR", 3, 40},
               {"KTAR", 2, 40}, {"KLBC", 0, 16}, {"KGRT", 1, 20}, {"KGRT", 2, 52}, {"KGRT", 3, 52}};
  for (const auto& c : cases) {
    // Builds the tag from the four letters plus a terminating zero.
    const uint32_t tag = Tag({c.tag[0], c.tag[1], c.tag[2], c.tag[3], 0});
    EXPECT_EQ(TrackKeySize(TrackValueKind(tag), c.interpolation), c.keySize) << c.tag;
    // Two keys of that size round-trip inside a bone.
    ModelData model = SampleModel();
    model.bones[1].node.tracks = {
        MakeTrack(tag, c.interpolation, {10, 20}, std::vector<float>(13 * 2, 0.5f))};
    const ModelData read = Read(WriteModel(model));
    EXPECT_EQ(read.bones[1].node.tracks, model.bones[1].node.tracks) << c.tag;
  }

  // An unknown tag between a layer's alpha and texture tracks hides the latter.
  ModelData model = SampleModel();
  Layer& glow = model.materials[1].layers[1];
  glow.tracks.insert(glow.tracks.begin() + 1, MakeTrack(Tag("KGTR"), 0, {0}, {0, 0, 0}));
  glow.tracks[1].tag = Tag("KXYZ");
  glow.tracks[1].kind = ValueKind::kVector3;
  Layer read = Read(WriteModel(model)).materials[1].layers[1];
  EXPECT_NE(read.AlphaTrack(), nullptr);
  EXPECT_EQ(read.TextureIdTrack(), nullptr);
  // Layer tracks are read only when the first one is alpha or texture id.
  std::swap(glow.tracks[0], glow.tracks[2]);
  glow.tracks[0] = MakeTrack(Tag("KGTR"), 0, {0}, {0, 0, 0});
  read = Read(WriteModel(model)).materials[1].layers[1];
  EXPECT_TRUE(read.tracks.empty());
}

TEST(ModelReader, GeosetReadingStopsAtBrokenFacesAndDropsUnevenTextureCoordinates) {
  struct Case {
    const char* what;
    void (*change)(Geoset&);
    bool hasTriangles;
    bool hasTail;
    bool hasUvs;
  } cases[] = {
      {"face type not triangles", [](Geoset& g) { g.faceTypes = {5}; }, false, false, false},
      {"index count not the face groups'", [](Geoset& g) { g.faceGroups[0] += 3; }, false, false, false},
      {"one coordinate pair short", [](Geoset& g) { g.uvs.pop_back(); }, true, true, false},
      {"as written", [](Geoset&) {}, true, true, true},
  };
  for (const auto& c : cases) {
    ModelData model = SampleModel();
    // A material id of 9 marks the part written after the faces, so it shows whether the reader
    // got past them.
    model.geosets[0].materialId = 9;
    c.change(model.geosets[0]);
    const Geoset read = Read(WriteModel(model)).geosets[0];
    // Positions come before the faces, so every case keeps all 24.
    EXPECT_EQ(read.positions.size(), 24u) << c.what;
    EXPECT_EQ(read.TriangleCount() == 12, c.hasTriangles) << c.what;
    EXPECT_EQ(read.materialId == 9, c.hasTail) << c.what;
    // Only the short-by-one case drops the coordinates while still reading the triangles and the
    // material id.
    EXPECT_EQ(read.uvs.size() == 24, c.hasUvs) << c.what;
  }
}

TEST(ModelReader, UnknownCollisionShapeIsASphere) {
  ModelData model = SampleModel();
  // The third shape is moved to the front and given type 7, which is not a known shape.
  model.collisionShapes = {model.collisionShapes[2], model.collisionShapes[0]};
  model.collisionShapes[0].type = 7;
  const ModelData read = Read(WriteModel(model));
  ASSERT_EQ(read.collisionShapes.size(), 2u);
  EXPECT_EQ(read.collisionShapes[0].type, uint32_t{kShapeSphere});
  // The radius is still read, so the shape after it starts at the right offset.
  EXPECT_EQ(read.collisionShapes[0].radius, 6.0f);
  EXPECT_EQ(read.collisionShapes[1], model.collisionShapes[1]);  // the box after it is read in step
}

TEST(ModelReader, ShortNodesKeepNoNameOrTracks) {
  // A bone node of 96 bytes keeps its name; one of 95 does not; tracks need
  // more than 110.
  ByteWriter w;
  // Size word, 80-byte name, object id, parent id and flags word make 4 + 80 + 4 + 4 + 4 = 96
  // bytes; the 95 case drops the last byte so the record matches its declared size, and two -1
  // words follow each node.
  for (uint32_t size : {96u, 95u}) {
    w.U32(size);
    w.Text("Named", 80);
    w.I32(3);
    w.I32(-1);
    w.U32(0);
    if (size == 95) w.Bytes().pop_back();
    w.I32(-1);
    w.I32(-1);
  }
  // An empty model gives a valid file whose chunk walk the hand-made BONE chunk can be appended
  // to.
  std::vector<uint8_t> bytes = WriteModel(ModelData{});
  AppendChunk(bytes, "BONE", w.Bytes());
  const ModelData read = Read(bytes);
  ASSERT_EQ(read.bones.size(), 2u);
  EXPECT_EQ(read.bones[0].node.name, "Named");
  EXPECT_EQ(read.bones[0].node.objectId, 3);
  // The 95-byte node still becomes a bone, but with no name.
  EXPECT_EQ(read.bones[1].node.name, "");
  EXPECT_EQ(read.bones[1].node.parentId, -1);
}
