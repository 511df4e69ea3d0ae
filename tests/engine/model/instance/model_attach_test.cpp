// Child models on attachment points: placement once per frame, points of a
// child still loading, replacement, detaching and the failures.
#include "tests/engine/model/instance/model_fixture.h"

using namespace model_test;

namespace {

class ModelAttachTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    AddModel("Figure.mdx", kFigure);
    AddModel("Stick.mdx", kStick);
  }
  // The parent's hand and the child's grip in world space.
  static Vector3 Hand(const CVLModel& parent) {
    Vector3 p{5, 1, 0};
    Vec3TransformInPlace(p, *parent.GetBoneMatrix(1));
    return p;
  }
  static Vector3 Grip(const CVLModel& child) {
    Vector3 p{0, 0, 2};
    Vec3TransformInPlace(p, *child.GetBoneMatrix(1));
    return p;
  }
  Matrix view_;
};

TEST_F(ModelAttachTest, AChildHangsByItsPointAndAdvancesOncePerFrame) {
  auto figure = Instance("Figure.mdx");
  figure->SetPosition({100, 0, 0});
  figure->UpdateTransform();
  figure->PlayActionByName("walk", 1, 0);
  ASSERT_EQ(figure->AttachModel("ATTACH_HAND", "attach_grip", "Stick.mdx", 0), 1);
  CVLModel* stick = figure->AttachedChild(0);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->ParentAttachment(), 0);
  EXPECT_EQ(stick->FirstLayouts().size(), 1u);  // all layouts loaded
  for (int frame = 1; frame <= 3; ++frame) {
    figure->Update(0.1f, view_, 1, 0);
    SCOPED_TRACE(frame);
    ExpectNear(Hand(*figure), {105, 1 + frame * 1.0f, 0});
    ExpectNear(Grip(*stick), Hand(*figure));
    EXPECT_EQ(stick->CurrentAction().time, uint32_t(100 * frame));
  }

  // Without a point of its own the child's root is the parent's bone.
  ASSERT_EQ(figure->AttachModel("attach_hand", nullptr, "Stick.mdx", 0), 1);
  EXPECT_NE(figure->AttachedChild(0), stick);  // the old child was replaced
  stick = figure->AttachedChild(0);
  EXPECT_EQ(stick->ParentAttachment(), -1);
  figure->Update(0.1f, view_, 1, 0);
  EXPECT_EQ(stick->BoneMatrices()[0], *figure->GetBoneMatrix(1));

  EXPECT_EQ(figure->DetachModel("attach_hand"), 1);
  EXPECT_EQ(figure->AttachedChild(0), nullptr);
  EXPECT_EQ(figure->DetachModel("attach_nothing"), 1);
}

// A torch held by its grip, with a flame emitter at its tip.
constexpr char kTorch[] = R"(
model Torch 5
sequence burn 0 1000
texture Wood.dds
texture Flame.dds
material 0
geoset 0
box 0 0 0 1 1 4 group 0
groups 0
bone 0 -1 Torch at 0 0 0
attach 1 0 attach_grip at 0 0 0
particle 2 0 Flame at 0 0 4 texture 1 rate 20 life 5 speed 0
)";

// An effect on a carried item runs with its carrier's update (whose own
// effects flag is for its own controllers) and is found through the carrier
// when a drawing pass lists models for their effects.
TEST_F(ModelAttachTest, ACarriedItemsEffectsStepWhereTheItemHangs) {
  AddModel("Torch.mdx", kTorch);
  auto figure = Instance("Figure.mdx");
  figure->SetPosition({100, 0, 0});
  figure->UpdateTransform();
  EXPECT_FALSE(figure->CarriesParticles());
  ASSERT_EQ(figure->AttachModel("attach_hand", "attach_grip", "Torch.mdx", 0), 1);
  CVLModel* torch = figure->AttachedChild(0);
  ASSERT_NE(torch, nullptr);
  ASSERT_EQ(torch->ParticleControllers().size(), 1u);
  EXPECT_TRUE(figure->ParticleControllers().empty());
  EXPECT_TRUE(figure->CarriesParticles());
  EXPECT_FALSE(figure->CarriesRibbons());
  for (int frame = 0; frame < 5; ++frame) figure->Update(0.1f, view_, 1, 0);
  const CVLParticleController& flame = *torch->ParticleControllers()[0];
  ASSERT_GT(flame.LiveCount(), 0u);
  // Born at the tip of the torch, which hangs from the hand at (105, 1, 0).
  const Vector3 born = flame.ParticleAt(flame.First()).position;
  ExpectNear(born, {105, 1, 4}, 0.01f);
  figure->DetachModel("attach_hand");
  EXPECT_FALSE(figure->CarriesParticles());
}

TEST_F(ModelAttachTest, MissingPointsFailAndKeepNothing) {
  auto figure = Instance("Figure.mdx");
  EXPECT_EQ(figure->AttachModel("attach_foot", "attach_grip", "Stick.mdx", 0), 0);
  EXPECT_EQ(figure->AttachModel("attach_hand", "attach_tip", "Stick.mdx", 0), 0);
  EXPECT_EQ(figure->AttachModel("attach_hand", "attach_grip", "Missing.mdx", 0), 0);
  EXPECT_EQ(figure->AttachedChild(0), nullptr);
  EXPECT_EQ(figure->AttachedChild(5), nullptr);
}

TEST_F(ModelAttachTest, AChildStillLoadingFindsItsPointWhenBuilt) {
  auto figure = Instance("Figure.mdx");
  ASSERT_EQ(figure->AttachModel("attach_hand", "attach_grip", "Stick.mdx", 1), 1);
  CVLModel* stick = figure->AttachedChild(0);
  ASSERT_NE(stick, nullptr);
  figure->Update(0.1f, view_, 1, 0);  // the child is not there yet
  EXPECT_EQ(stick->IsReady(), 0);
  host_.RunNextJob();
  figure->Update(0.1f, view_, 1, 0);
  EXPECT_EQ(stick->ParentAttachment(), 0);
  ExpectNear(Grip(*stick), Hand(*figure));

  // A point the loaded child turns out not to have: the child drops out.
  auto other = Instance("Figure.mdx");
  AddModel("Stick2.mdx", kStick);
  ASSERT_EQ(other->AttachModel("attach_hand", "attach_tip", "Stick2.mdx", 1), 1);
  while (!host_.jobs.empty()) host_.RunNextJob();
  other->Update(0.1f, view_, 1, 0);
  EXPECT_EQ(other->AttachedChild(0), nullptr);
}

TEST_F(ModelAttachTest, PendingAttachmentsCanBeDetachedBeforeTheBuild) {
  CVLModel figure;
  figure.BindResource(Resource("Figure.mdx", true));
  EXPECT_EQ(figure.AttachModel("attach_hand", "attach_grip", "Stick.mdx", 0), 1);
  EXPECT_EQ(figure.DetachModel("attach_foot"), 0);
  EXPECT_EQ(figure.DetachModel("attach_hand"), 1);
  EXPECT_TRUE(figure.PendingAttachments().empty());
}

TEST(ResolvePathTest, PrefixRules) {
  VL3D::testing::FakeHost host;
  CVLResManager manager(&host);
  struct Case {
    const char* path;
    int32_t prefix;
    const char* expected;
  };
  const Case cases[] = {
      {"a", 1, ""},
      {"Content\\x.dds", 1, "C:\\Orvine\\Content\\x.dds"},
      {"Content\\x.dds", 0, "Content\\x.dds"},
      {"D:\\x.dds", 1, "D:\\x.dds"},
      {"wr|http://a/b", 1, "wr|http://a/b"},
      {"vr|7", 1, "vr|7"},
      {"http://host/p.png", 1, "http://host/p.png"},
      {"tr|hi", 0, "tr|hi"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveResourcePath(&manager, c.path, c.prefix), c.expected) << c.path;
  EXPECT_EQ(ResolveAndLoadTexture(&manager, "a", true, 0, -1), nullptr);
}

}  // namespace
