// A model instance makes one controller per emitter of its resource, puts
// each on its emitter's node, steps it in its update and draws it.
#include "engine/model/instance/model.h"
#include "tests/engine/model/effects/effects_fixture.h"
#include "tools/model-builder/description.h"

namespace effects_test {
namespace {

using EffectsInModelTest = EffectsFixture;

TEST_F(EffectsInModelTest, ControllersFollowTheirNodesAndDraw) {
  Qmx::ModelData m = BaseModel();
  m.sequences = {{"walk", 0, 1000}};
  // Bone 0 carries both emitters and moves 100 along x over the sequence.
  m.bones = {{ModelBuilder::MakeNode("Root", 0, -1,
                                     {ModelBuilder::MakeTrack(Qmx::kTagKGTR, Qmx::kInterpolationLinear,
                                                              {0, 1000}, {0, 0, 0, 0, -100, 0})}),
              -1, -1}};
  m.particleEmitters = {{ModelBuilder::MakeNode("Sparks", 1, 0), Particles(8, 2.0f), {}}};
  m.ribbonEmitters = {{ModelBuilder::MakeNode("Trail", 2, 0), Ribbon(8, 2.0f), {}}};
  m.pivots = {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}};
  Qmx::CVLQmxModel* resource = Load(m);
  resource->AddRef();
  CVLModel model;
  model.AddRef();
  model.BindResource(resource);
  ASSERT_EQ(model.EnsureReady(), 1);
  ASSERT_EQ(model.ParticleControllers().size(), 1u);
  ASSERT_EQ(model.RibbonControllers().size(), 1u);
  ASSERT_EQ(model.PlayActionByName("walk", 1, 0), S_OK);

  const Matrix view = MatrixLookAtLH({0, 50, -200}, {0, 0, 0}, {0, 1, 0});
  for (int i = 0; i < 8; ++i) model.Update(0.125f, view, 1, 1);
  const CVLParticleController& sparks = *model.ParticleControllers()[0];
  const CVLRibbonController& trail = *model.RibbonControllers()[0];
  EXPECT_EQ(sparks.LiveCount(), 8u);
  EXPECT_GT(trail.LiveCount(), 0u);
  // The node moves along x: the first particle was born an eighth of the
  // way along (the last at the loop's turn, back at the start).
  EXPECT_NEAR(std::fabs(sparks.ParticleAt(sparks.First()).position.x), 12.5f, 0.01f);
  log_.calls.clear();
  EXPECT_EQ(model.RenderParticles(*device_, 0.125f), S_OK);
  EXPECT_EQ(model.RenderRibbons(*device_, 0.125f), S_OK);
  EXPECT_EQ(Calls("DrawIndexedPrimitive").size(), 2u);

  // Without the effects flag nothing steps.
  model.Update(0.125f, view, 1, 0);
  EXPECT_EQ(model.ParticleControllers()[0]->LiveCount(), 8u);
  CVLModel unbuilt;
  EXPECT_EQ(unbuilt.RenderParticles(*device_, 0.0f), E_HANDLE);
}

// Emitters with every number out of range: huge rates and sizes, no life,
// no cells, ids past the tables. The instance steps and draws them without
// sizing anything past the controllers' limit.
constexpr char kHostile[] = R"(
model Effects 50
sequence Stand 0 1000
texture Textures\spark.dds
material 0 filter 3
bone 0 -1 Root at 0 0 0
translation 0 0 0 0
translation 1000 0 50 0
particle 1 0 Sparks at 0 10 0 texture 0 filter 1 rate 1e30 life 1e-7 speed 3e38 latitude 90 area 1e20 1e20 middle 0 cells 0 0 show both tail 1e10 xy colours 9 9 9 -1 -1 -1 1e30 0 0 alphas 255 0 255 sizes 1e30 0 -5 headcells 4294967295 0 4294967295 tailcells 7 4294967295 3
particle 2 0 Quiet at 0 0 0 texture 9 rate 0 life 0
ribbon 3 0 Trail at 5 5 5 material 0 above 1e30 below -4 alpha 7 colour 3 -2 1 life 1e9 rate 4000000000 gravity 1e30 strip 5 0
ribbon 4 0 Empty at 0 0 0 material 99 life 0 rate 0
)";

TEST_F(EffectsInModelTest, HostileEmittersStayBounded) {
  Qmx::ModelData m;
  std::string error;
  ASSERT_TRUE(ModelBuilder::ParseDescription(kHostile, m, error)) << error;
  Qmx::CVLQmxModel* resource = Load(m);
  resource->AddRef();
  CVLModel model;
  model.AddRef();
  model.BindResource(resource);
  ASSERT_EQ(model.EnsureReady(), 1);
  ASSERT_EQ(model.PlayActionByName("Stand", 1, 0), S_OK);
  ASSERT_EQ(model.ParticleControllers().size(), 2u);
  ASSERT_EQ(model.RibbonControllers().size(), 2u);
  for (const auto& p : model.ParticleControllers()) EXPECT_LE(p->Capacity(), Effects::kMaxEffectCapacity);
  for (const auto& r : model.RibbonControllers()) EXPECT_LE(r->Capacity(), Effects::kMaxEffectCapacity);
  const Matrix view = MatrixLookAtLH({0, 50, -200}, {0, 0, 0}, {0, 1, 0});
  for (float dt : {0.05f, 0.05f, 1e30f, std::nanf(""), -1.0f, 0.05f, 0.05f}) {
    model.Update(dt, view, 1, 1);
    EXPECT_EQ(model.RenderParticles(*device_, dt), S_OK);
    EXPECT_EQ(model.RenderRibbons(*device_, dt), S_OK);
  }
  EXPECT_EQ(model.ParticleControllers()[0]->Capacity(), Effects::kMaxEffectCapacity);
  EXPECT_EQ(model.ParticleControllers()[1]->Capacity(), 0u);
  EXPECT_EQ(model.RibbonControllers()[0]->Capacity(), Effects::kMaxEffectCapacity);
  EXPECT_EQ(model.RibbonControllers()[1]->Capacity(), 0u);
}

}  // namespace
}  // namespace effects_test
