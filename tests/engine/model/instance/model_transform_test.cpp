// Placement of a model instance: the world matrix from its frame, scale and
// extra rotation; bone matrices from its tracks and root; geosets hidden by
// their animation.
#include <cmath>

#include "tests/engine/model/instance/model_fixture.h"

using namespace model_test;

namespace {

class ModelTransformTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    AddModel("Figure.mdx", kFigure);
  }
  Matrix view_;
};

TEST_F(ModelTransformTest, WorldMatrixFromFrameScaleAndRotation) {
  constexpr float kHalfPi = 1.5707964f;
  struct Case {
    const char* name;
    Vector3 position, direction, scale;
    float yaw;
    Vector3 point;     // a model-space point ...
    Vector3 expected;  // ... in world space, worked out by hand
  };
  const Case cases[] = {
      {"default frame", {0, 0, 0}, {0, 0, 1}, {1, 1, 1}, 0, {1, 2, 3}, {1, 2, 3}},
      {"moved", {10, 0, -5}, {0, 0, 1}, {1, 1, 1}, 0, {1, 2, 3}, {11, 2, -2}},
      // Facing +x: model z goes to world x, model x (the model's left) to -z.
      {"facing +x", {0, 0, 0}, {1, 0, 0}, {1, 1, 1}, 0, {1, 0, 0}, {0, 0, -1}},
      {"facing +x forward", {0, 0, 0}, {1, 0, 0}, {1, 1, 1}, 0, {0, 0, 2}, {2, 0, 0}},
      // Scale does not touch the position.
      {"scaled", {5, 0, 0}, {0, 0, 1}, {2, 3, 4}, 0, {1, 1, 1}, {7, 3, 4}},
      // The extra rotation acts in model space, before the frame.
      {"yawed", {0, 0, 0}, {1, 0, 0}, {1, 1, 1}, kHalfPi, {0, 0, 1}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = Instance("Figure.mdx");
    model->SetPosition(c.position);
    model->SetDirection(c.direction);
    model->SetScale(c.scale);
    model->SetRotation(0, c.yaw, 0);
    model->UpdateTransform();
    Vector3 p = c.point;
    Vec3TransformInPlace(p, model->World());
    ExpectNear(p, c.expected);
    EXPECT_EQ(model->BoneMatrices()[0], model->World());  // the root follows
    EXPECT_EQ(MatrixIsIdentity(model->RotationMatrix()), c.yaw == 0.0f);
  }
}

TEST_F(ModelTransformTest, RotationsKeepTheirAnglesAndCompose) {
  CVLModel model;
  model.SetRotation(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(model.RotationAngles(), (Vector3{0.1f, 0.2f, 0.3f}));
  model.SetRotation(0, 0.5f, 0);
  model.RotateBy(0, 0.25f, 0);
  const Quaternion q = model.GetRotationQuaternion();
  const Quaternion expected = QuaternionRotationAxis({0, 1, 0}, 0.75f);
  EXPECT_NEAR(std::fabs(QuaternionDot(q, expected)), 1.0f, 1e-5f);
  EXPECT_EQ(model.RotationAngles(), (Vector3{0, 0.25f, 0}));
  EXPECT_EQ(model.SetRootMatrix(nullptr), E_FAIL);  // no bones before the build
}

TEST_F(ModelTransformTest, BonesFollowTheirTracksFromThePlacedRoot) {
  // Placed before its resource loaded: the root still takes the world matrix.
  CVLModel model;
  model.AddRef();
  model.BindResource(Resource("Figure.mdx", true));
  model.SetPosition({100, 0, 0});
  model.UpdateTransform();
  host_.RunNextJob();
  ASSERT_EQ(model.EnsureReady(), 1);
  model.PlayActionByName("walk", 1, 0);
  model.Update(0.5f, view_, 1, 0);
  const Matrix* bone = model.GetBoneMatrix(0);
  ASSERT_NE(bone, nullptr);
  Vector3 p{0, 0, 0};
  Vec3TransformInPlace(p, *bone);
  ExpectNear(p, {100, 5, 0});  // half way up its 10 units

  // Ids 0..2 name the three objects; others none.
  EXPECT_NE(model.GetBoneMatrix(2), nullptr);
  EXPECT_EQ(model.GetBoneMatrix(3), nullptr);
  EXPECT_EQ(model.GetBoneMatrix(-1), nullptr);
  // Children of the bone move with it.
  Vector3 hand{5, 1, 0};
  Vec3TransformInPlace(hand, *model.GetBoneMatrix(1));
  ExpectNear(hand, {105, 6, 0});
  Vector3 name;
  ASSERT_EQ(model.GetNamePointPosition(&name), 1);
  ExpectNear(name, {100, 8, 0});
  EXPECT_NEAR(model.GetScaledRadius(), 5.0f, 1e-6f);
}

TEST_F(ModelTransformTest, AFadeBlendsThePreviousPoseAway) {
  auto model = Instance("Figure.mdx");
  model->PlayActionByName("walk", 1, 0);
  model->Update(0.5f, view_, 1, 0);  // bone at y 5
  model->PlayActionByName("stand", 1, 1);
  model->Update(0.075f, view_, 1, 0);  // half faded; "stand" gives no translation
  Vector3 p;
  Vec3TransformInPlace(p, *model->GetBoneMatrix(0));
  EXPECT_NEAR(p.y, 2.5f, 1e-3f);
  model->Update(0.075f, view_, 1, 0);
  p = {};
  Vec3TransformInPlace(p, *model->GetBoneMatrix(0));
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);
}

TEST_F(ModelTransformTest, ABillboardNodeTurnsToTheViewerAboutItsPivot) {
  Qmx::ModelData data;
  AddModel("", kFigure, &data);
  data.bones[0].node.flags = 8;
  Store("Board.mdx", data);
  auto model = Instance("Board.mdx");
  model->SetPosition({10, 0, 0});
  model->UpdateTransform();
  model->PlayActionByName("stand", 1, 0);
  // A viewer to the right looking toward -x.
  const Matrix view = MatrixLookAtLH({100, 0, 0}, {0, 0, 0}, {0, 1, 0});
  model->Update(0.0f, view, 1, 0);
  const Matrix& bone = *model->GetBoneMatrix(0);
  // The node takes the viewer's orientation: its z axis runs along the line
  // of sight (-x) ...
  ExpectNear(Vec3TransformNormal({0, 0, 1}, bone), {-1, 0, 0});
  // ... and its pivot stays where the world matrix put it.
  Vector3 pivot;
  Vec3TransformInPlace(pivot, bone);
  ExpectNear(pivot, {10, 0, 0});
}

TEST_F(ModelTransformTest, AGeosetWhoseAlphaIsZeroIsHiddenThatFrame) {
  Qmx::ModelData data;
  AddModel("", kFigure, &data);
  Qmx::GeosetAnimation animation;
  animation.geosetId = 0;
  animation.tracks.push_back(
      ModelBuilder::MakeTrack(Qmx::kTagKGAO, Qmx::kInterpolationNone, {0, 500}, {1.0f, 0.0f}));
  data.geosetAnimations.push_back(animation);
  Store("Fading.mdx", data);
  auto model = Instance("Fading.mdx");
  model->PlayActionByName("stand", 1, 0);
  model->Update(0.1f, view_, 1, 0);
  EXPECT_FALSE(model->IsGeosetHidden(0));
  model->Update(0.5f, view_, 1, 0);
  EXPECT_TRUE(model->IsGeosetHidden(0));
}

}  // namespace
