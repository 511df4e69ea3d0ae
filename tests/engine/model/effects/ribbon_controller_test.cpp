/*
 * Covers the ribbon controller: capacity and texture strip from the emitter record, packed colour,
 * and segments that appear only when the emitter moves and vanish at their lifespan. It also
 * checks the capacity limit under gravity, a side vector that would be zero, and animated heights
 * and alpha from tracks. The last tests cover Init rejecting missing or unloaded inputs and
 * batched draws with the blend states each filter mode picks. Segments are made by Update from the
 * change in world position since the previous step, so most tests move the emitter with
 * SetWorldMatrix before each Update.
 */
#include <algorithm>
#include <cmath>

#include "tests/engine/model/effects/effects_fixture.h"

namespace effects_test {
namespace {

using RibbonTest = EffectsFixture;

// A translation-only world matrix; its translation is what Update compares between steps.
Matrix At(float x, float y, float z) {
  return MatrixTranslation(x, y, z);
}

// Slot 5 with 4 columns is column 5 % 4 = 1, so u runs from 0.25 to 0.5. Zero columns act as one,
// so the slot is ignored and u spans 0 to 1. Huge rate and lifespan stop at kMaxEffectCapacity,
// and a NaN or negative lifespan gives capacity 0.
TEST_F(RibbonTest, CapacityAndTextureStripFromTheRecord) {
  struct Case {
    uint32_t rate;
    float lifespan;
    uint32_t slot, columns;
    uint32_t capacity;
    float u0, u1;
  } cases[] = {
      {10, 2.0f, 0, 1, 40, 0.0f, 1.0f},
      {10, 2.0f, 5, 4, 40, 0.25f, 0.5f},
      {10, 2.0f, 3, 0, 40, 0.0f, 1.0f},  // no columns: one
      {4000000000u, 1e9f, 0, 1, Effects::kMaxEffectCapacity, 0.0f, 1.0f},
      {10, std::nanf(""), 0, 1, 0, 0.0f, 1.0f},
      {10, -1.0f, 0, 1, 0, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    Qmx::RibbonEmitterData d = Ribbon(c.rate, c.lifespan);
    d.textureSlot = c.slot;
    d.columns = c.columns;
    auto ribbon = MakeRibbon(d);
    EXPECT_EQ(ribbon->Capacity(), c.capacity) << c.rate << " " << c.lifespan;
    EXPECT_FLOAT_EQ(ribbon->U0(), c.u0);
    EXPECT_FLOAT_EQ(ribbon->U1(), c.u1);
  }
}

// Alpha 0.5 × 255 = 127.5 becomes 0x7F and green 127.5 becomes 0x80. Red 2.0 clamps to 0xFF and
// blue -1 to 0, giving 0x7FFF8000.
TEST_F(RibbonTest, ColourIsClampedAndRounded) {
  Qmx::RibbonEmitterData d = Ribbon(10, 1.0f);
  d.alpha = 0.5f;
  d.color = {2.0f, 0.5f, -1.0f};
  EXPECT_EQ(MakeRibbon(d)->Colour(), 0x7FFF8000u);  // alpha truncated, colours rounded
}

TEST_F(RibbonTest, OnlyMovementMakesSegmentsAndTheyVanishAtTheirLifespan) {
  // The earlier still steps at the origin set the starting position, so the first move to x = 1
  // already makes a segment.
  auto ribbon = MakeRibbon(Ribbon(8, 1.0f));
  for (int i = 0; i < 20; ++i) ribbon->Update(0.125f);
  EXPECT_EQ(ribbon->LiveCount(), 0u) << "a still emitter makes nothing";

  for (int i = 1; i <= 5; ++i) {
    ribbon->SetWorldMatrix(At(float(i), 0, 0));
    ribbon->Update(0.125f);
  }
  EXPECT_EQ(ribbon->LiveCount(), 5u);
  // The newest segment runs from the previous position to the current one,
  // across the side (d x up) by the heights.
  const Effects::Quad& newest = ribbon->SegmentQuad(ribbon->Last());
  EXPECT_NEAR(newest.vertex[0].position.x, 5.0f, 1e-5f);
  EXPECT_NEAR(newest.vertex[1].position.x, 4.0f, 1e-5f);
  // The spread of 4 along z is the two heights added; the side is z because the motion is x and up
  // is y.
  EXPECT_NEAR(std::fabs(newest.vertex[3].position.z - newest.vertex[0].position.z), 4.0f, 1e-5f);
  // v runs across the ribbon, 0 on one edge and 1 on the other.
  EXPECT_EQ(newest.vertex[0].v, 0.0f);
  EXPECT_EQ(newest.vertex[3].v, 1.0f);

  // Standing still again: the segments age out and none are made.
  for (int i = 0; i < 7; ++i) ribbon->Update(0.125f);
  // The newest segment is 7 × 0.125 = 0.875 s old and survives. The one before it reached 1.0 s
  // and was dropped.
  EXPECT_EQ(ribbon->LiveCount(), 1u);
  ribbon->Update(0.125f);
  EXPECT_EQ(ribbon->LiveCount(), 0u);
}

// Every step moves the emitter, since x wraps at 500 while y steps up, so each step makes a
// segment. The 50 extra steps force the full strip to keep replacing its oldest segments.
TEST_F(RibbonTest, FullStripWithGravityStaysInsideItsTables) {
  // A rate past what the strip may hold: the capacity stops at the limit,
  // the strip fills, and its segments keep counting steps past the size of
  // the order table.
  Qmx::RibbonEmitterData d = Ribbon(100000, 1.0f);
  d.gravity = 9.0f;
  auto ribbon = MakeRibbon(d);
  ASSERT_EQ(ribbon->Capacity(), Effects::kMaxEffectCapacity);
  const int steps = int(Effects::kMaxEffectCapacity) + 50;
  for (int i = 1; i <= steps; ++i) {
    ribbon->SetWorldMatrix(At(float(i % 500), float(i / 500), 0));
    ribbon->Update(1.0f / 65536);
  }
  EXPECT_EQ(ribbon->LiveCount(), ribbon->Capacity());
  for (int32_t i = ribbon->First(); i <= ribbon->Last(); ++i) {
    for (const Effects::QuadVertex& v : ribbon->SegmentQuad(i).vertex)
      ASSERT_TRUE(std::isfinite(v.position.y) && std::isfinite(v.u));
  }
  // The draw count equals the capacity divided by the batch size of 100.
  EXPECT_EQ(ribbon->Render(*device_), S_OK);
  EXPECT_EQ(Calls("DrawIndexedPrimitive").size(), Effects::kMaxEffectCapacity / 100);
}

// Motion along up makes the cross product zero, and the controller must still produce finite x and
// z instead of dividing by that zero length.
TEST_F(RibbonTest, MovingAlongItsUpVectorKeepsAFiniteSide) {
  auto ribbon = MakeRibbon(Ribbon(8, 5.0f));
  for (int i = 1; i <= 4; ++i) {
    ribbon->SetWorldMatrix(At(0, float(i), 0));  // straight up: d x up = 0
    ribbon->Update(0.125f);
  }
  ASSERT_GT(ribbon->LiveCount(), 0u);
  for (const Effects::QuadVertex& v : ribbon->SegmentQuad(ribbon->Last()).vertex)
    EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.z));
}

// KRHA moves linearly from 0 to 10 over frames 0 to 100, and KRAL holds 0.25.
TEST_F(RibbonTest, AnimatedHeightsAndAlpha) {
  Qmx::ModelData m = BaseModel();
  m.ribbonEmitters = {
      {ModelBuilder::MakeNode("Trail", 1, -1),
       Ribbon(10, 1.0f),
       {ModelBuilder::MakeTrack(Qmx::Tag("KRHA"), Qmx::kInterpolationLinear, {0, 100}, {0, 10}),
        ModelBuilder::MakeTrack(Qmx::Tag("KRAL"), Qmx::kInterpolationNone, {0}, {0.25f})}}};
  Qmx::CVLQmxModel* model = Load(m);
  CVLRibbonController ribbon;
  // Init takes the loaded model and a pointer to the emitter record inside it.
  ASSERT_EQ(ribbon.Init(model, &model->Records().ribbonEmitters[0]), S_OK);
  // Frame 50 is halfway, so the height above is 5.
  ribbon.Animate(50, 0, 100);
  EXPECT_FLOAT_EQ(ribbon.HeightAbove(), 5.0f);
  EXPECT_FLOAT_EQ(ribbon.HeightBelow(), 2.0f);  // no track: kept
  // Alpha 0.25 × 255 = 63.75 truncates to 63 in the top byte.
  EXPECT_EQ(ribbon.Colour() >> 24, 63u);
}

// E_HANDLE comes back for a null model, a null emitter, and a model that was never loaded even
// when the emitter exists.
TEST_F(RibbonTest, InitNeedsALoadedModelAndEmitter) {
  CVLRibbonController ribbon;
  EXPECT_EQ(ribbon.Init(nullptr, nullptr), E_HANDLE);
  Qmx::CVLQmxModel* model = Load(BaseModel());
  EXPECT_EQ(ribbon.Init(model, nullptr), E_HANDLE);
  Qmx::CVLQmxModel unloaded;
  Qmx::RibbonEmitter emitter;
  EXPECT_EQ(ribbon.Init(&unloaded, &emitter), E_HANDLE);
}

TEST_F(RibbonTest, DrawsInBatchesOfAHundredWithTheFilterModesBlending) {
  struct Case {
    uint32_t filterMode;
    uint32_t destination, operation;
  } cases[] = {{0, 6, 1}, {2, 6, 1}, {3, 7, 1}, {4, 7, 1}, {5, 6, 5}, {6, 6, 5}};
  for (const Case& c : cases) {
    auto ribbon = MakeRibbon(Ribbon(1024, 1.0f), c.filterMode);
    // Rate 1024 with 1/1024 s steps makes one segment per move. Steps 2 to 251 give 250 segments,
    // drawn as 100, 100 and 50.
    for (int i = 1; i <= 251; ++i) {  // the first step only places the emitter
      ribbon->SetWorldMatrix(At(float(i), 0, 0));
      ribbon->Update(1.0f / 1024);
    }
    ASSERT_EQ(ribbon->LiveCount(), 250u);
    log_.calls.clear();
    ASSERT_EQ(ribbon->Render(*device_), S_OK);
    const auto draws = Calls("DrawIndexedPrimitive");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].rfind("DrawIndexedPrimitive 4 0 0 200 ", 0), 0u) << draws[0];
    EXPECT_EQ(draws[2].rfind("DrawIndexedPrimitive 4 0 0 100 ", 0), 0u) << draws[2];
    const auto states = Calls("SetRenderState");
    EXPECT_NE(std::find(states.begin(), states.end(), "SetRenderState 20 " + std::to_string(c.destination)),
              states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "SetRenderState 171 " + std::to_string(c.operation)),
              states.end());
    // Unlike the particle draw, this transform is set once per Render and not once per segment.
    EXPECT_EQ(Calls("SetTransform 256").size(), 1u);
  }
}

TEST_F(RibbonTest, NothingToDrawAndNoTexture) {
  auto ribbon = MakeRibbon(Ribbon(10, 1.0f));
  // With nothing live the draw succeeds.
  EXPECT_EQ(ribbon->Render(*device_), S_OK);
  ribbon->SetWorldMatrix(At(1, 0, 0));
  ribbon->Update(0.5f);
  ribbon->SetWorldMatrix(At(2, 0, 0));
  ribbon->Update(0.2f);
  ASSERT_GT(ribbon->LiveCount(), 0u);
  ribbon->SetTexture(nullptr);
  // With segments to draw but no texture, Render fails with E_HANDLE.
  EXPECT_EQ(ribbon->Render(*device_), E_HANDLE);
}

}  // namespace
}  // namespace effects_test
