/*
 * Covers how the particle controller sizes its pool from the emitter record, emits and expires
 * particles over Update steps, and fires squirts from an animated rate. It also checks that size,
 * colour and texture cell are blended across life segments, that hostile records still yield
 * finite quads, how head and tail quads are oriented, and how particles are drawn in
 * matrix-indexed batches. Each test builds an emitter through the fixture's
 * MakeParticles(Particles(rate, lifespan)). It then drives it with Update(step, view) before
 * checking live particles, quads or the logged device calls.
 */
#include <cmath>
#include <cstring>

#include "tests/engine/model/effects/effects_fixture.h"

namespace effects_test {
namespace {

using ParticleTest = EffectsFixture;
// View position passed to every Update; head quads turn to face it.
const Vector3 kView{0, 0, -100};

// The expected capacities fit the larger of rate × lifespan and 500 / lifespan, capped at
// kMaxEffectCapacity. A lifespan that is zero, negative or NaN gives 0. A NaN rate still leaves
// the 500 / lifespan term, so rate NaN with lifespan 2 gives 250.
TEST_F(ParticleTest, CapacityIsBoundedWhateverTheRecord) {
  struct Case {
    float rate, lifespan;
    uint32_t capacity;
  } cases[] = {
      {10, 2.0f, 250},  // 500 / 2 beats 20
      {1000, 2.0f, 2000},
      {10, 0.0f, 0},  // never lives: no room
      {10, -3.0f, 0},
      {10, std::nanf(""), 0},
      {std::nanf(""), 2.0f, 250},
      {1e30f, 1e30f, Effects::kMaxEffectCapacity},
      {10, 1e-9f, Effects::kMaxEffectCapacity},
  };
  // Each case gets a fresh emitter, and a failure prints the rate and lifespan that produced it.
  for (const Case& c : cases) {
    EXPECT_EQ(MakeParticles(Particles(c.rate, c.lifespan))->Capacity(), c.capacity)
        << c.rate << " " << c.lifespan;
  }
}

// At rate 8, a 0.125 s step is exactly one emission interval. After 16 steps the oldest particle
// is 1.875 s old.
TEST_F(ParticleTest, EmitsAtItsRateAndDropsAtTheEndOfLife) {
  auto particles = MakeParticles(Particles(8, 2.0f));  // one per 1/8 s
  for (int i = 0; i < 8; ++i) particles->Update(0.125f, kView);
  EXPECT_EQ(particles->LiveCount(), 8u);
  for (int i = 0; i < 8; ++i) particles->Update(0.125f, kView);
  EXPECT_EQ(particles->LiveCount(), 16u);
  // From here each step drops the one reaching 2 s and emits one.
  for (int i = 0; i < 30; ++i) {
    // Steady state is rate × lifespan = 8 × 2 = 16, one in and one out per step.
    particles->Update(0.125f, kView);
    ASSERT_EQ(particles->LiveCount(), 16u) << i;
  }
  // First()..Last() is an inclusive range. A particle whose age reaches exactly 2.0 must already
  // be gone, so every age is strictly below the lifespan.
  for (int32_t i = particles->First(); i <= particles->Last(); ++i)
    EXPECT_LT(particles->ParticleAt(i).age, 2.0f);
}

// A zero lifespan gives a capacity of 0, so even rate 100 produces nothing.
TEST_F(ParticleTest, ZeroLifespanMakesNothing) {
  auto particles = MakeParticles(Particles(100, 0.0f));
  for (int i = 0; i < 10; ++i) particles->Update(0.1f, kView);
  EXPECT_EQ(particles->LiveCount(), 0u);
  // With nothing live, Render still returns S_OK.
  EXPECT_EQ(particles->Render(*device_), S_OK);
}

// The base rate is 0, so only squirts emit. The KP2E track holds 0, 5 and 8 without interpolation,
// so the value changes only at frames 100 and 300. The 10 s lifespan keeps every particle alive to
// the end.
TEST_F(ParticleTest, SquirtsOnlyWhenTheAnimatedRateTurnsToANewValue) {
  Qmx::ParticleEmitterData d = Particles(0, 10.0f);
  d.squirt = 1;
  auto particles = MakeParticles(
      d, {ModelBuilder::MakeTrack(Qmx::Tag("KP2E"), Qmx::kInterpolationNone, {0, 100, 300}, {0, 5, 8})});
  struct Step {
    uint32_t frame;
    bool triggered;
    uint32_t live;
  } steps[] = {{0, false, 0}, {100, true, 2}, {150, false, 2}, {200, false, 2}, {300, true, 12}};
  for (const Step& s : steps) {
    // Animate must come before SquirtTriggered and Update, because the trigger is decided from the
    // value at this frame.
    particles->Animate(s.frame, 0, 1000);
    EXPECT_EQ(particles->SquirtTriggered(), s.triggered) << s.frame;
    particles->Update(0.25f, kView);  // a squirt is the accumulator (0.25 a step) x the rate
    // The accumulator has reached 0.5 at frame 100, and 0.5 × 5 = 2.5 makes 2. At frame 300 it is
    // 1.25, and 1.25 × 8 = 10, giving 2 + 10 = 12. Frames 150 and 200 repeat the value 5, so
    // nothing is added.
    EXPECT_EQ(particles->LiveCount(), s.live) << s.frame;
  }
}

TEST_F(ParticleTest, SizeColourAndCellsAtTheKeyPoints) {
  Qmx::ParticleEmitterData d = Particles(4, 2.0f);  // middle of life at 1 s
  d.segmentColors = {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{2, 0, 1}};
  d.segmentAlphas = {0, 255, 0};
  d.segmentScaling = {1, 3, 5};
  d.rows = 2;
  d.columns = 4;
  d.headIntervals = {0, 7, 1};  // at f = 0.5: 3.5, rounded to cell 4 (row 1)
  auto particles = MakeParticles(d);
  struct Point {
    int steps;  // the first particle's age is (steps - 1) / 4
    float size;
    uint32_t colour;
    float u, v;
  } points[] = {
      {1, 2.0f, 0x00FF0000u, 0.0f, 0.0f},  // birth: segment 0
      {3, 4.0f, 0x7F7F7F00u, 0.0f, 0.5f},  // a quarter of life: halfway to segment 1
      {5, 6.0f, 0xFF00FF00u, 0.0f, 0.0f},  // the middle itself: the first half's end
      {7, 8.0f, 0x7FFF7F7Fu, 0.0f, 0.5f},  // halfway to segment 2 (red 2.0 halves to 1.0)
  };
  int done = 0;
  for (const Point& p : points) {
    // done carries over between points, so each point only adds the steps it lacks.
    for (; done < p.steps; ++done) particles->Update(0.25f, kView);
    const int32_t oldest = particles->First();
    // Ages are sums of 0.25 and exact in float, so an exact compare is safe here. It pins which
    // particle is measured.
    ASSERT_EQ(particles->ParticleAt(oldest).age, 0.25f * float(p.steps - 1));
    EXPECT_FLOAT_EQ(particles->ParticleAt(oldest).size, p.size) << p.steps;
    EXPECT_EQ(particles->ParticleAt(oldest).colour, p.colour) << p.steps;
    // vertex[1] is the corner the expected u and v describe. vertex[0] must carry the same packed
    // colour as the particle.
    const Effects::Quad& head = particles->HeadQuad(oldest);
    EXPECT_FLOAT_EQ(head.vertex[1].u, p.u) << p.steps;
    EXPECT_FLOAT_EQ(head.vertex[1].v, p.v) << p.steps;
    EXPECT_EQ(head.vertex[0].colour, p.colour);
  }
}

// Components of 3 and 2 must clamp to 0xFF instead of overflowing into the neighbouring byte.
// Alpha 16 stays 0x10, which gives 0x10FF00FF.
TEST_F(ParticleTest, ColourAboveOneStopsAtFullAndNeverSpills) {
  Qmx::ParticleEmitterData d = Particles(10, 1.0f);
  d.segmentColors = {Vector3{3, 0, 2}, Vector3{3, 0, 2}, Vector3{3, 0, 2}};
  d.segmentAlphas = {16, 16, 16};
  auto particles = MakeParticles(d);
  particles->Update(0.1f, kView);
  ASSERT_EQ(particles->LiveCount(), 1u);
  // One 0.1 s step at rate 10 makes exactly one particle, at index 0.
  EXPECT_EQ(particles->ParticleAt(0).colour, 0x10FF00FFu);
}

// Extreme or NaN time values and zero rows or columns are checked together with head intervals
// near the top of uint32_t. Sizes, texture coordinates and positions must all stay finite.
TEST_F(ParticleTest, HostileRecordsGiveFiniteQuads) {
  struct Case {
    float time;
    uint32_t rows, columns;
  } cases[] = {{0.0f, 1, 1}, {1.0f, 1, 1}, {0.5f, 0, 0}, {std::nanf(""), 0, 3}};
  for (const Case& c : cases) {
    Qmx::ParticleEmitterData d = Particles(10, 1.0f);
    d.time = c.time;
    d.rows = c.rows;
    d.columns = c.columns;
    // headOrTail 2 gives each particle both a head and a tail quad, and both are checked below.
    d.headOrTail = 2;
    d.tailLength = 1.0f;
    d.headIntervals = {0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    auto particles = MakeParticles(d);
    // Twelve 0.1 s steps pass the 1 s lifespan, so particles have both been emitted and dropped.
    for (int i = 0; i < 12; ++i) particles->Update(0.1f, kView);
    ASSERT_GT(particles->LiveCount(), 0u);
    for (int32_t i = particles->First(); i <= particles->Last(); ++i) {
      EXPECT_TRUE(std::isfinite(particles->ParticleAt(i).size)) << c.time;
      for (const Effects::Quad* q : {&particles->HeadQuad(i), &particles->TailQuad(i)}) {
        for (const Effects::QuadVertex& v : q->vertex) {
          EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v) && std::isfinite(v.position.x)) << c.time;
        }
      }
    }
  }
}

// Variation 0 makes the direction exact. The world translation puts the particle away from the
// origin, so facing must use its world position.
TEST_F(ParticleTest, HeadQuadFacesTheViewPositionAndTheTailTrails) {
  Qmx::ParticleEmitterData d = Particles(10, 5.0f);
  d.headOrTail = 2;
  d.tailLength = 0.5f;
  d.variation = 0.0f;
  auto particles = MakeParticles(d);
  // The matrices store each axis in one row: row 0 is x and row 2 is z.
  particles->SetWorldMatrix(MatrixTranslation(0, 0, 50));
  const Vector3 view{30, 40, -20};
  particles->Update(0.1f, view);
  ASSERT_EQ(particles->LiveCount(), 1u);
  const Particle& p = particles->ParticleAt(0);
  // The head's normal (its z axis) runs along the line of sight.
  const Vector3 normal{p.head.m[2][0], p.head.m[2][1], p.head.m[2][2]};
  // The head normal points from the viewer toward the particle, so the dot product is +1 and not
  // -1.
  const Vector3 sight = Vec3Normalize(p.position - view);
  EXPECT_NEAR(Vec3Dot(normal, sight), 1.0f, 1e-4f);
  // The tail runs along the direction (up), back by length x speed, and its
  // plane contains the direction while facing the viewer.
  const Vector3 along{p.tail.m[0][0], p.tail.m[0][1], p.tail.m[0][2]};
  // With no variation the tail's x axis is straight up.
  EXPECT_NEAR(along.y, 1.0f, 1e-5f);
  const Vector3 tailNormal{p.tail.m[2][0], p.tail.m[2][1], p.tail.m[2][2]};
  EXPECT_NEAR(Vec3Dot(tailNormal, along), 0.0f, 1e-5f);
  // The tail normal points away from the viewer, the same sense as the head's normal.
  EXPECT_LT(Vec3Dot(tailNormal, view - p.position), 0.0f);
  // vertex[0] is the tail's far end, at -5 along its own x axis.
  EXPECT_FLOAT_EQ(particles->TailQuad(0).vertex[0].position.x, -5.0f);
}

// Rate 2500 with lifespan 2 gives capacity 2500 × 2 = 5000. One 0.1 s step makes 250 particles,
// drawn 100 per batch as 100, 100 and 50, first for heads and then for tails.
TEST_F(ParticleTest, DrawsHeadsThenTailsInBatchesWithAMatrixPerParticle) {
  Qmx::ParticleEmitterData d = Particles(2500, 2.0f);
  d.headOrTail = 2;
  d.filterMode = 1;
  auto particles = MakeParticles(d);
  ASSERT_EQ(particles->Capacity(), 5000u);
  particles->Update(0.1f, kView);
  ASSERT_EQ(particles->LiveCount(), 250u);
  // Clearing the log leaves only calls made by Render.
  log_.calls.clear();
  ASSERT_EQ(particles->Render(*device_), S_OK);
  const auto draws = Calls("DrawIndexedPrimitive");
  // The count in each logged draw is two per particle: 200 for a full batch and 100 for the 50
  // left over.
  ASSERT_EQ(draws.size(), 6u);  // three batches of heads, three of tails
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(draws[i].rfind("DrawIndexedPrimitive 4 0 0 200 ", 0), 0u) << draws[i];
  for (int i : {2, 5}) EXPECT_EQ(draws[i].rfind("DrawIndexedPrimitive 4 0 0 100 ", 0), 0u) << draws[i];
  // One transform per particle per quad kind: 250 × 2 = 500.
  EXPECT_EQ(Calls("SetTransform").size(), 500u);
  EXPECT_EQ(Calls("SetTransform 355").size(), 4u);  // world matrix 99 in each full batch
  // The next number after it never shows up, so a batch uses no more matrices than that.
  EXPECT_EQ(Calls("SetTransform 356").size(), 0u);
  const auto states = Calls("SetRenderState");
  // filterMode 1 must show up as these state values.
  EXPECT_NE(std::find(states.begin(), states.end(), "SetRenderState 20 7"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "SetRenderState 171 1"), states.end());
  EXPECT_NE(std::find(log_.calls.begin(), log_.calls.end(), "SetFVF 00001148"), log_.calls.end());
}

// 150 particles draw as batches of 100 and 50. Each vertex names its particle's matrix by its
// position k in the batch.
TEST_F(ParticleTest, BatchVerticesCarryTheirParticlesMatrixIndex) {
  auto particles = MakeParticles(Particles(1500, 1.0f));
  particles->Update(0.1f, kView);
  ASSERT_EQ(particles->LiveCount(), 150u);
  ASSERT_EQ(particles->Render(*device_), S_OK);
  // The shared vertex buffer holds the last batch: 50 particles, indices 0-49.
  platform::gfx::IVertexBuffer* vertices = Qmx::SharedQuadBuffers(*device_).vertices;
  void* data = nullptr;
  // Lock is read after Render, so the buffer holds the last batch written.
  ASSERT_EQ(vertices->Lock(0, 0, &data, 0), S_OK);
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (uint32_t k = 0; k < 50; ++k) {
    for (uint32_t corner = 0; corner < 4; ++corner) {
      // Each particle owns four consecutive vertices of kQuadVertexStride bytes.
      const uint8_t* vertex = bytes + (4 * k + corner) * Qmx::kQuadVertexStride;
      float weight = 0;
      // The weight float follows the three position floats. A weight of 1 binds the vertex wholly
      // to one matrix.
      std::memcpy(&weight, vertex + 12, 4);
      EXPECT_EQ(weight, 1.0f);
      // The byte after the weight is the matrix index, and all four corners of particle k share
      // index k.
      EXPECT_EQ(vertex[16], k);
    }
  }
  vertices->Unlock();
}

}  // namespace
}  // namespace effects_test
