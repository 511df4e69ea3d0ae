// Model descriptions: every statement lands in the record it names, in the
// file's axes, and reads back through the model reader unchanged.
#include "tools/model-builder/description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "engine/model/model_reader.h"
#include "platform/image/dds_reader.h"
#include "tools/model-builder/model_writer.h"
#include "tools/model-builder/texture_patterns.h"

using namespace VL3D;
using namespace VL3D::Qmx;
using VL3D::ModelBuilder::ParseDescription;

namespace {

// One statement of each kind: the object ids run bone 0, helper 1, attachment 2, then collision
// shapes 3 to 5, and they become the indices of the six pivots checked below.
constexpr const char* kChair = R"(# a chair with a seat point
model Chair 60
sequence Stand 0 1000
sequence Sit 1000 2000 once speed 0
texture Textures\Chair.tga 1
material 0 filter 1
material 0 filter 2 alpha 0.5 twosided
geoset 0
box -20 0 -20 20 40 20 group 0
geoset 1
quad -20 40 20  -20 80 20  20 80 20  20 40 20 group 1
groups 0 0,1
bone 0 -1 Base at 0 0 0
translation 0 0 0 0
translation 1000 0 10 0
rotation 0 0 1 0 90
helper 1 0 Back at 0 40 20
attach 2 0 attach_haunch at 0 40 0 path Effects\Seat.mdx
collide box 3 Seat -20 0 -20 20 40 20
collide sphere 4 Ball 0 10 0 5
collide cylinder 5 Leg 0 0 0 40 3
)";

}  // namespace

TEST(ModelDescription, EveryStatementReadsBack) {
  ModelData model;
  std::string error;
  // Writing the parsed model and reading it back checks that writer and reader agree on every
  // field below.
  ASSERT_TRUE(ParseDescription(kChair, model, error)) << error;
  ModelData read;
  ASSERT_EQ(ReadModel(ModelBuilder::WriteModel(model), read), S_OK);

  EXPECT_EQ(read.info.name, "Chair");
  ASSERT_EQ(read.sequences.size(), 2u);
  // The second sequence has the "once speed 0" options; the first has none.
  EXPECT_EQ(read.sequences[1].flags, 1u);
  // The .tga name in the description is stored with a .dds extension.
  EXPECT_EQ(read.textures[0].fileName, "Textures\\Chair.dds");
  ASSERT_EQ(read.materials.size(), 2u);
  EXPECT_EQ(read.materials[1].layers[0].filterMode, 2u);
  EXPECT_EQ(read.materials[1].layers[0].alpha, 0.5f);
  ASSERT_EQ(read.geosets.size(), 2u);
  // A box is six faces of two triangles each, so 12; a quad is 2.
  EXPECT_EQ(read.geosets[0].TriangleCount(), 12u);
  EXPECT_EQ(read.geosets[1].TriangleCount(), 2u);
  // From "groups 0 0,1": group 0 holds one matrix (0) and group 1 holds two (0 and 1), flattened
  // into matrixIndices.
  EXPECT_EQ(read.geosets[1].matrixGroupSizes, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(read.geosets[1].matrixIndices, (std::vector<uint32_t>{0, 0, 1}));
  // A quad's first corner (-20, 40, 20) is stored in the file's axes.
  EXPECT_EQ(TurnPoint(read.geosets[1].positions[0]), (Vector3{-20, 40, 20}));
  EXPECT_EQ(TurnPoint(read.geosets[1].normals[0]), (Vector3{0, 0, -1}));

  ASSERT_EQ(read.bones.size(), 1u);
  const Track* move = FindTrack(read.bones[0].node.tracks, kTagKGTR);
  ASSERT_NE(move, nullptr);
  // Key frames 0 and 1000 come from the two translation lines; the second value (0, 10, 0) is
  // turned back to engine axes before comparing.
  EXPECT_EQ(move->frames, (std::vector<uint32_t>{0, 1000}));
  EXPECT_EQ(TurnPoint({move->Value(1)[0], move->Value(1)[1], move->Value(1)[2]}), (Vector3{0, 10, 0}));
  const Track* turn = FindTrack(read.bones[0].node.tracks, kTagKGRT);
  ASSERT_NE(turn, nullptr);
  const Quaternion q =
      TurnRotation({turn->Value(0)[0], turn->Value(0)[1], turn->Value(0)[2], turn->Value(0)[3]});
  // A 90-degree turn about y puts sin 45° on y and cos 45° on w, both sqrt(0.5), about 0.7071.
  EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6f);  // 90 degrees about the engine's y
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
  // The helper line's second number, 0, makes the bone its parent.
  EXPECT_EQ(read.helpers[0].node.parentId, 0);
  EXPECT_EQ(read.attachments[0].path, "Effects\\Seat.mdx");
  EXPECT_EQ(read.attachments[0].node.name, "attach_haunch");
  EXPECT_EQ(read.pivots.size(), 6u);               // the collision shapes have theirs too
  // Pivot 3 belongs to collision shape 3, and it is the midpoint of (-20, 0, -20) and (20, 40,
  // 20).
  EXPECT_EQ(read.pivots[3], (Vector3{0, 20, 0}));  // the box's centre
  // The helper's "at" point as written, compared without TurnPoint.
  EXPECT_EQ(read.pivots[1], (Vector3{0, 40, 20}));
  ASSERT_EQ(read.collisionShapes.size(), 3u);
  EXPECT_EQ(read.collisionShapes[0].point2, (Vector3{20, 40, 20}));
  EXPECT_EQ(read.collisionShapes[2].height, 40.0f);
}

TEST(ModelDescription, ColouredTexturesBecomeDdsFilesTheEngineReads) {
  ModelData model;
  std::string error;
  std::vector<ModelBuilder::TextureFile> textures;
  ASSERT_TRUE(
      ParseDescription("texture Textures\\a.dds 2 colour FF102030\n"
                       "texture Textures\\b.dds colour FF000000 80FFFFFF\n"
                       "texture Textures\\c.dds\n",
                       model, error, &textures))
      << error;
  ASSERT_EQ(model.textures.size(), 3u);
  EXPECT_EQ(model.textures[0].flags, 2u);
  ASSERT_EQ(textures.size(), 2u);  // the third has no colour: no file
  EXPECT_EQ(textures[0].fileName, "Textures\\a.dds");
  // Per these checks, one colour gives a flat texture and two give a checker.
  EXPECT_FALSE(textures[0].checker);
  EXPECT_TRUE(textures[1].checker);

  const std::vector<uint8_t> file = ModelBuilder::WriteDdsTexture(textures[1]);
  platform::image::DecodedImage image;
  ASSERT_EQ(platform::image::ReadDds(file.data(), file.size(), image), S_OK);
  ASSERT_EQ(image.levels.size(), 1u);
  EXPECT_EQ(image.levels[0].width, 64u);
  auto pixel = [&](uint32_t x, uint32_t y) {
    uint32_t p;
    // Rows are addressed through pitch, then 4 bytes per pixel; memcpy reads the packed value
    // without aliasing a byte pointer.
    std::memcpy(&p, image.levels[0].bytes.data() + y * image.levels[0].pitch + 4 * x, 4);
    return p;
  };
  // The checker cells are 8 pixels wide: (0,0) and (8,8) hold the first colour, and (8,0) holds
  // the second.
  EXPECT_EQ(pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(pixel(8, 0), 0x80FFFFFFu);
  EXPECT_EQ(pixel(8, 8), 0xFF000000u);
}

// A patterned texture is a larger file with more than its two colours in
// it; boxes and quads show the rectangle their "uv" names.
TEST(ModelDescription, PatternsPaintTheirTexturesAndUvPicksTheRectangle) {
  ModelData model;
  std::string error;
  std::vector<ModelBuilder::TextureFile> textures;
  ASSERT_TRUE(
      ParseDescription("texture Textures\\wood.dds 3 colour FF9A7450 FF6A4A2C pattern wood\n"
                       "texture Textures\\cloth.dds colour FF5070B0 pattern fabric\n"
                       "material 0\ngeoset 0\nbox 0 0 0 1 1 1 uv 0 0 2 3 group 1\n"
                       "quad 0 0 0  0 1 0  1 1 0  1 0 0 uv 0.5 0 1 0.5\n",
                       model, error, &textures))
      << error;
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0].pattern, "wood");
  EXPECT_FALSE(textures[0].checker);
  EXPECT_EQ(model.textures[0].flags, 3u);
  for (const auto& texture : textures) {
    const std::vector<uint8_t> file = ModelBuilder::WriteDdsTexture(texture);
    platform::image::DecodedImage image;
    ASSERT_EQ(platform::image::ReadDds(file.data(), file.size(), image), S_OK);
    // Patterned files are 128 wide, against 64 for the checker above.
    EXPECT_EQ(image.levels[0].width, 128u);
    std::set<uint32_t> colours;
    // i + 4 <= size stops before a partial pixel.
    for (size_t i = 0; i + 4 <= image.levels[0].bytes.size(); i += 4) {
      uint32_t p;
      std::memcpy(&p, &image.levels[0].bytes[i], 4);
      colours.insert(p);
    }
    EXPECT_GT(colours.size(), 20u) << texture.fileName;  // shaded, not flat
  }
  const Geoset& geoset = model.geosets[0];
  // Each box face has its own four corners (24), plus the quad's four: 28.
  ASSERT_EQ(geoset.uvs.size(), 28u);  // six faces of four, and the quad
  float maxU = 0, maxV = 0;
  // Only the box's 24 corners, where "uv 0 0 2 3" stretches u up to 2 and v up to 3.
  for (size_t i = 0; i < 24; ++i) {
    maxU = std::max(maxU, geoset.uvs[i].x);
    maxV = std::max(maxV, geoset.uvs[i].y);
  }
  EXPECT_EQ(maxU, 2.0f);
  EXPECT_EQ(maxV, 3.0f);
  EXPECT_EQ(geoset.vertexGroups[0], 1u);
  // For "uv 0.5 0 1 0.5", the bottom-left corner takes u0 and v1, both 0.5.
  EXPECT_EQ(geoset.uvs[24].x, 0.5f);  // the quad's first corner: bottom left
  EXPECT_EQ(geoset.uvs[24].y, 0.5f);

  // An unknown pattern name and a uv with only three numbers must both be refused.
  for (const char* bad : {"texture a.dds colour FF000000 pattern marble\n",
                          "material 0\ngeoset 0\nbox 0 0 0 1 1 1 uv 0 0 1\n"}) {
    // model is reused from above, so only the false result is checked.
    EXPECT_FALSE(ParseDescription(bad, model, error)) << bad;
  }
}

// The ring and the spot are round and soft: clear in the corners, the same
// at the same distance from the middle in every direction, the ring clear
// in its middle and full on its band, the spot full in its middle.
TEST(ModelDescription, RingAndSpotPatternsAreRoundAndSoft) {
  using ModelBuilder::kPatternEdge;
  const auto alpha = [](const std::vector<uint32_t>& p, uint32_t x, uint32_t y) {
    // Pixels are row-major, kPatternEdge per row; alpha is the top byte.
    return p[size_t{y} * kPatternEdge + x] >> 24;
  };
  // band sits 0.8 of the half edge from the middle; e.g. if kPatternEdge were 128, middle = 64 and
  // band = 64 + 51 = 115.
  const uint32_t middle = kPatternEdge / 2, band = middle + kPatternEdge * 2 / 5;  // 0.8 of the half edge
  const std::vector<uint32_t> ring = ModelBuilder::PaintPattern("ring", 0xE060C0FFu, 0);
  const std::vector<uint32_t> spot = ModelBuilder::PaintPattern("spot", 0xFFFFFFFFu, 0);
  ASSERT_EQ(ring.size(), size_t{kPatternEdge} * kPatternEdge);
  ASSERT_EQ(spot.size(), ring.size());
  // The colour's low 24 bits survive even in a corner pixel whose alpha is 0.
  EXPECT_EQ(ring[0] & 0x00FFFFFFu, 0x60C0FFu);
  for (const auto* p : {&ring, &spot}) {
    EXPECT_EQ(alpha(*p, 0, 0), 0u);
    EXPECT_EQ(alpha(*p, kPatternEdge - 1, kPatternEdge - 1), 0u);
  }
  EXPECT_EQ(alpha(ring, middle, middle), 0u);
  EXPECT_GT(alpha(ring, band, middle), 0xC0u);
  // Equal alpha along x and y, and on both sides of the middle, is what makes the ring round.
  EXPECT_EQ(alpha(ring, band, middle), alpha(ring, middle, band));
  EXPECT_EQ(alpha(ring, band, middle), alpha(ring, kPatternEdge - 1 - band, middle));
  EXPECT_GT(alpha(spot, middle, middle), 0xF0u);
  // The spot fades outward: 16 pixels from the middle is more opaque than 40.
  EXPECT_GT(alpha(spot, middle + 16, middle), alpha(spot, middle + 40, middle));
  EXPECT_EQ(alpha(spot, middle + 40, middle), alpha(spot, middle, middle + 40));
}

TEST(ModelDescription, RefusesWhatItCannotReadNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"model A 1\nwobble\n", "line 2: unknown statement \"wobble\""},
      {"box 0 0 0 1 1 1\n", "line 1: box outside a geoset"},
      {"geoset 0\nbox 0 0 0 1 1\n", "line 2: box <x y z> <x y z> [group g] [uv u0 v0 u1 v1]"},
      {"translation 0 1 2 3\n", "line 1: translation before any bone, helper or attachment"},
      {"bone 0 -1 B at 0 0 0\ntranslation 5 0 0 0\ntranslation 5 1 1 1\n",
       "line 3: translation: frames must rise"},
      {"collide cone 1 C 0 0 0 1\n", "line 1: collide box|sphere|cylinder with its sizes"},
      {"texture a.dds colour FF00\n", "line 1: texture colour: AARRGGBB in hexadecimal"},
  };
  // A fresh model and error for each case, so nothing from an earlier parse carries over; each
  // message names the line where parsing stopped.
  for (const auto& c : cases) {
    ModelData model;
    std::string error;
    EXPECT_FALSE(ParseDescription(c.text, model, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}
