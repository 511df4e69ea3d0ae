// A model instance makes one controller per emitter of its resource, puts
// each on its emitter's node, steps it in its update and draws it.
#include "engine/model/instance/model.h"
#include "tests/engine/model/effects/effects_fixture.h"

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

}  // namespace
}  // namespace effects_test
