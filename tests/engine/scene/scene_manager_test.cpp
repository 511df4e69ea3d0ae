// The scene: named objects and their automatic names, removal by the map's
// own name, lights, the ambient colour and the view.
#include "engine/scene/scene_manager.h"

#include <limits>

#include "tests/engine/model/instance/model_fixture.h"

using namespace model_test;

namespace {

// Registers two stick models, one under a path with folders and one under a bare name, for the
// tests to bind.
class SceneManagerTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    AddModel("Content\\model\\tree.mdx", kStick);
    AddModel("bush.mdx", kStick);
  }
  // Returns a new model bound to the registered resource; once the scene accepts it, the test no
  // longer deletes it.
  CVLModel* Tree(const char* path = "Content\\model\\tree.mdx") {
    auto* model = new CVLModel;
    model->BindResource(Resource(path));
    return model;
  }
  CVLSceneManager scene_;
};

TEST_F(SceneManagerTest, AutomaticNamesTakeTheFirstFreeNumber) {
  const char* first = scene_.AddObjectAutoName(Tree());
  ASSERT_NE(first, nullptr);
  // The automatic name is the model file's name without its folders, followed by a dash and a
  // number that starts at 1.
  EXPECT_STREQ(first, "tree.mdx-1");
  EXPECT_STREQ(scene_.AddObjectAutoName(Tree()), "tree.mdx-2");
  // Removing by the map's own copy of the name.
  EXPECT_EQ(scene_.RemoveObject(first), 1);
  // Number 1, free again, is taken before 3.
  EXPECT_STREQ(scene_.AddObjectAutoName(Tree()), "tree.mdx-1");
  // Each base name counts on its own.
  EXPECT_STREQ(scene_.AddObjectAutoName(Tree("bush.mdx")), "bush.mdx-1");

  // Names taken by hand count too; all 999 taken: none.
  for (int n = 3; n <= 999; ++n) {
    // With 1 and 2 already taken, this fills 3 to 999, so every number is in use.
    const std::string name = "tree.mdx-" + std::to_string(n);
    ASSERT_EQ(scene_.AddObject(name.c_str(), new CVLModel), 1);
  }
  CVLModel* extra = Tree();
  // With no name left, the scene does not take the model, so the test deletes it.
  EXPECT_EQ(scene_.AddObjectAutoName(extra), nullptr);
  delete extra;
  CVLModel bare;
  EXPECT_EQ(scene_.AddObjectAutoName(&bare), nullptr);  // no resource
  EXPECT_EQ(scene_.AddObjectAutoName(nullptr), nullptr);
}

TEST_F(SceneManagerTest, NamedObjectsAreOwnedAndRemoved) {
  auto* model = new CVLModel;
  // A successful add gives the model to the scene, and the test never deletes it.
  EXPECT_EQ(scene_.AddObject("chair", model), 1);
  CVLModel other;
  EXPECT_EQ(scene_.AddObject("chair", &other), 0);  // taken: stays the caller's
  EXPECT_EQ(scene_.AddObject(nullptr, &other), 0);
  EXPECT_EQ(scene_.AddObject("table", nullptr), 0);
  EXPECT_EQ(scene_.FindObject("chair"), model);
  EXPECT_EQ(scene_.FindObject("Chair"), nullptr);  // names keep their case
  EXPECT_EQ(scene_.RemoveObject("table"), 0);
  EXPECT_EQ(scene_.RemoveObject(nullptr), 0);
  EXPECT_EQ(scene_.RemoveObject("chair"), 1);
  // Removing the only object empties the scene.
  EXPECT_EQ(scene_.ObjectCount(), 0u);
  scene_.AddObject("a", new CVLModel);
  scene_.AddObject("b", new CVLModel);
  scene_.RemoveAllObjects();
  EXPECT_EQ(scene_.ObjectCount(), 0u);
}

TEST_F(SceneManagerTest, AmbientColourOfBothMaterials) {
  struct Case {
    float r, g, b, a;
    ColorValue scene, model;
  };
  // SetAmbient copies the colour to the scene material. The model material gets it scaled by 1.5
  // when red, green and blue are equal (0.3 becomes 0.45 and alpha 1 becomes 1.5), and gets it
  // unchanged in the two cases here where they differ.
  const Case cases[] = {
      {0.3f, 0.3f, 0.3f, 1.0f, {0.3f, 0.3f, 0.3f, 1.0f}, {0.45f, 0.45f, 0.45f, 1.5f}},
      {0.3f, 0.5f, 0.3f, 1.0f, {0.3f, 0.5f, 0.3f, 1.0f}, {0.3f, 0.5f, 0.3f, 1.0f}},
      {0.33f, 0.1f, 0.1f, 0.5f, {0.33f, 0.1f, 0.1f, 0.5f}, {0.33f, 0.1f, 0.1f, 0.5f}},
  };
  // These are the defaults before any SetAmbient call.
  EXPECT_EQ(scene_.SceneMaterial().ambient, (ColorValue{0.2f, 0.2f, 0.2f, 1.0f}));
  EXPECT_EQ(scene_.ModelMaterial().ambient, (ColorValue{0.33f, 0.33f, 0.33f, 1.0f}));
  EXPECT_EQ(scene_.ModelMaterial().power, 30.0f);
  for (const Case& c : cases) {
    scene_.SetAmbient(c.r, c.g, c.b, c.a);
    const ColorValue s = scene_.SceneMaterial().ambient;
    const ColorValue m = scene_.ModelMaterial().ambient;
    for (auto [got, want] : {std::pair{s, c.scene}, std::pair{m, c.model}}) {
      EXPECT_FLOAT_EQ(got.r, want.r);
      EXPECT_FLOAT_EQ(got.g, want.g);
      EXPECT_FLOAT_EQ(got.b, want.b);
      EXPECT_FLOAT_EQ(got.a, want.a);
    }
  }
}

TEST_F(SceneManagerTest, LightsAreAppendedAndTurned) {
  // Each add returns the index the light got, starting at 0.
  EXPECT_EQ(scene_.AddDirLight(0, -2, 0), 0);
  EXPECT_EQ(scene_.AddPointLight(1, 2, 3), 1);
  const Light& sun = scene_.LightAt(0)->light;
  EXPECT_EQ(sun.type, kLightDirectional);
  using V = platform::gfx::Vector3f;
  EXPECT_EQ(sun.direction, (V{0, -2, 0}));  // kept as given
  EXPECT_EQ(scene_.LightAt(0)->enabled, 1u);
  const Light& lamp = scene_.LightAt(1)->light;
  EXPECT_EQ(lamp.type, kLightPoint);
  EXPECT_EQ(lamp.position, (V{1, 2, 3}));
  // Point lights start with range 1000 and attenuation1 set to 0.002.
  EXPECT_EQ(lamp.range, 1000.0f);
  EXPECT_EQ(lamp.attenuation1, 0.002f);
  // The new direction is normalised, so (0, 0, 5) becomes (0, 0, 1).
  scene_.SetLightDirection(0, 0, 0, 5);
  EXPECT_EQ(sun.direction, (V{0, 0, 1}));
  for (int32_t index : {-1, 2}) scene_.SetLightDirection(index, 1, 0, 0);  // outside: nothing
  EXPECT_EQ(sun.direction, (V{0, 0, 1}));
  // Into the device: the lights in their slots, the rest off, the material.
  platform::gfx::IDevice& d = *device_;
  d.LightEnable(5, true);  // a slot the scene does not use
  // ApplyLights writes each scene light into the device slot of its index, turns those slots on
  // and the others off, and sets the model material.
  scene_.ApplyLights(d);
  platform::gfx::Light set;
  ASSERT_EQ(d.GetLight(1, set), S_OK);
  EXPECT_TRUE(set == lamp);
  bool on = false;
  for (uint32_t i : {0u, 1u}) EXPECT_TRUE(d.GetLightEnable(i, on) == S_OK && on) << i;
  // Slot 5 was turned on by hand and is off after applying.
  EXPECT_TRUE(d.GetLightEnable(5, on) == S_OK && !on);
  platform::gfx::Material material;
  ASSERT_EQ(d.GetMaterial(material), S_OK);
  EXPECT_TRUE(material == scene_.ModelMaterial());
  scene_.ClearLights();
  EXPECT_EQ(scene_.LightCount(), 0);
  // After clearing, index 0 is outside the list.
  EXPECT_EQ(scene_.LightAt(0), nullptr);
}

TEST_F(SceneManagerTest, EachLightIsSetAndDeletedByIndexInsideTheList) {
  using V = platform::gfx::Vector3f;
  for (float x : {1.0f, 2.0f, 3.0f}) scene_.AddPointLight(x, 0, 0);
  const ColorValue red{1, 0, 0, 1};
  scene_.SetLightColor(1, red);
  scene_.SetLightPosition(1, 4, 5, 6);
  scene_.SetLightRange(1, 250);
  // The three values land in attenuation0, attenuation1 and attenuation2, in that order.
  scene_.SetLightAttenuation(1, 1, 0.5f, 0.25f);
  const Light& lamp = scene_.LightAt(1)->light;
  EXPECT_EQ(lamp.diffuse, red);
  EXPECT_EQ(lamp.specular, (ColorValue{1, 1, 1, 1})) << "only the diffuse colour";
  EXPECT_EQ(lamp.position, (V{4, 5, 6}));
  EXPECT_EQ(lamp.range, 250.0f);
  EXPECT_EQ(lamp.attenuation0, 1.0f);
  EXPECT_EQ(lamp.attenuation1, 0.5f);
  EXPECT_EQ(lamp.attenuation2, 0.25f);
  // Outside the list (the count itself included): nothing anywhere.
  for (int32_t index : {-1, 3, 65535}) {
    scene_.SetLightColor(index, red);
    scene_.SetLightPosition(index, 9, 9, 9);
    scene_.SetLightRange(index, 1);
    scene_.SetLightAttenuation(index, 9, 9, 9);
    EXPECT_FALSE(scene_.DeleteLight(index)) << index;
  }
  // Lights 0 and 2 still have their defaults: a white diffuse colour and range 1000.
  for (int32_t i : {0, 2}) {
    EXPECT_EQ(scene_.LightAt(i)->light.diffuse, (ColorValue{1, 1, 1, 1})) << i;
    EXPECT_EQ(scene_.LightAt(i)->light.range, 1000.0f) << i;
  }
  EXPECT_EQ(scene_.LightCount(), 3);
  // Deleting the middle light moves the last one down.
  EXPECT_TRUE(scene_.DeleteLight(1));
  ASSERT_EQ(scene_.LightCount(), 2);
  EXPECT_EQ(scene_.LightAt(0)->light.position, (V{1, 0, 0}));
  EXPECT_EQ(scene_.LightAt(1)->light.position, (V{3, 0, 0}));
  EXPECT_EQ(scene_.LightAt(2), nullptr);
  EXPECT_TRUE(scene_.DeleteLight(1));
  EXPECT_TRUE(scene_.DeleteLight(0));
  EXPECT_EQ(scene_.LightCount(), 0);
  EXPECT_EQ(scene_.AddDirLight(0, -1, 0), 0) << "the list takes lights again";
}

TEST_F(SceneManagerTest, ADirectionWithoutLengthLeavesTheLightAsItWas) {
  using V = platform::gfx::Vector3f;
  scene_.AddDirLight(0, -1, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Zero, NaN and infinite components give no usable length; 1e-30 is nonzero, but its square is
  // below the smallest float, so a length computed from squares in float would be zero.
  const V cases[] = {{0, 0, 0}, {nan, 0, 1}, {0, inf, 0}, {1e-30f, 0, 0}};
  for (const V& c : cases) {
    scene_.SetLightDirection(0, c.x, c.y, c.z);
    // Each bad direction is ignored, and the light keeps its earlier direction.
    EXPECT_EQ(scene_.LightAt(0)->light.direction, (V{0, -1, 0})) << c.x << " " << c.y << " " << c.z;
  }
}

// The setters change only the scene material's diffuse, specular and power.
TEST_F(SceneManagerTest, SceneMaterialColoursAndPower) {
  scene_.SetSceneDiffuse({0.1f, 0.2f, 0.3f, 1});
  scene_.SetSceneSpecular({0.4f, 0.5f, 0.6f, 1});
  scene_.SetScenePower(12);
  const Material& m = scene_.SceneMaterial();
  EXPECT_EQ(m.diffuse, (ColorValue{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(m.specular, (ColorValue{0.4f, 0.5f, 0.6f, 1}));
  EXPECT_EQ(m.power, 12.0f);
  EXPECT_EQ(m.ambient, (ColorValue{0.2f, 0.2f, 0.2f, 1})) << "untouched";
  EXPECT_EQ(scene_.ModelMaterial().diffuse, (ColorValue{0.7f, 0.7f, 0.7f, 1})) << "the model material stays";
}

TEST_F(SceneManagerTest, InitViewTakesTheAspectAndSurvivesAZeroHeight) {
  EXPECT_EQ(scene_.InitView(800, 600), 1);
  // The aspect is width over height: 800 / 600.
  EXPECT_FLOAT_EQ(scene_.Camera().aspect, 800.0f / 600.0f);
  EXPECT_EQ(scene_.Camera().zFar, 20000.0f);
  // After InitView, the eye and its target are the same point.
  EXPECT_EQ(scene_.Camera().Eye(), scene_.Camera().EyeTarget());
  EXPECT_EQ(scene_.InitView(800, 0), 1);
  // A zero height gives an aspect of 1 rather than a division by zero.
  EXPECT_EQ(scene_.Camera().aspect, 1.0f);
}

}  // namespace
