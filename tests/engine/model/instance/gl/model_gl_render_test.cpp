// Model instances drawn on the OpenGL device: an opaque layer, a blended
// one over the background, a two-sided and a culled back face, a quad moved
// by its palette matrix, and the flat-colour pick pass. The frames are
// written next to the build (model-layers.png, model-pick.png), with the
// demo avatar walking (model-instance-avatar.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/model/instance/model.h"
#include "engine/model/render_presets.h"
#include "engine/resource/resource_key.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/png_file.h"
#include "tests/engine/model/described_model.h"
#include "tests/engine/model/instance/color_texture.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

using namespace VL3D;
namespace gfx = platform::gfx;

namespace {

constexpr uint32_t kSize = 64;
constexpr gfx::Color kBackground = 0xFF0000FF;

// The view spans -10..10 on both axes at z = 0; 3.2 pixels per unit.
constexpr char kProbe[] = R"(
model Probe 20
sequence stand 0 1000
texture ffff0000.dds
texture ff00ff00.dds
texture ffffff00.dds
material 0
material 0 filter 2 alpha 0.5
material 1 twosided
material 1
material 2
geoset 0
quad -9 5 0 -9 9 0 -5 9 0 -5 5 0
groups 0
geoset 1
quad 5 5 0 5 9 0 9 9 0 9 5 0
groups 0
geoset 2
quad -5 -9 0 -5 -5 0 -9 -5 0 -9 -9 0
groups 0
geoset 3
quad 9 -9 0 9 -5 0 5 -5 0 5 -9 0
groups 0
geoset 4
quad -2 -2 0 -2 2 0 2 2 0 2 -2 0
groups 1
bone 0 -1 Still at 0 0 0
bone 1 -1 Mover at 0 0 0
translation 0 0 0 0
translation 1000 3 0 0
)";

gfx::Matrix ToDevice(const Matrix& m) {
  gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

class ModelGlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Open("model", kSize, kSize));
    device_ = gl_.device();
    manager_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return device_; }); });
    manager_.SetTextureFactory(
        [this](int32_t) { return new model_test::ColorTexture([this] { return device_; }); });
    Qmx::ModelData data;
    std::string error;
    ASSERT_TRUE(ModelBuilder::ParseDescription(kProbe, data, error)) << error;
    model_ = BuildInstance(data, "Probe.mdx");
  }

  // Writes the model as a file, loads it through the manager and builds an
  // instance of it with its layouts.
  std::unique_ptr<CVLModel> BuildInstance(const Qmx::ModelData& data, const std::string& file) {
    const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(data);
    host_.files[file] = std::string(bytes.begin(), bytes.end());
    CVLResourceBase* resource = nullptr;
    manager_.LoadModel(&resource, ResourceKey(file).c_str(), file.c_str(), false);
    auto model = std::make_unique<CVLModel>();
    model->AddRef();
    model->BindResource(static_cast<Qmx::CVLQmxModel*>(resource));
    EXPECT_EQ(model->EnsureReady(), 1);
    model->LoadAllLayouts();
    return model;
  }
  void TearDown() override {
    model_.reset();
    Qmx::ReleaseSharedQuadBuffers();
    gl_.Close();
  }

  // One frame: the background, then draw; the back buffer, also as a PNG.
  template <class DrawFn>
  gfx::Image Frame(const char* file, DrawFn draw) {
    gfx::IDevice& d = *device_;
    EXPECT_EQ(d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kBackground, 1.0f, 0), S_OK);
    EXPECT_EQ(d.BeginScene(), S_OK);
    d.SetTransform(gfx::kTsView, ToDevice(MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0})));
    d.SetTransform(gfx::kTsProjection, ToDevice(MatrixPerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 100.0f)));
    EXPECT_EQ(Qmx::ApplyDefaultRenderStates(d), S_OK);
    draw(d);
    EXPECT_EQ(d.EndScene(), S_OK);
    gfx::Image image;
    EXPECT_EQ(d.ReadBackBuffer(image), S_OK);
    EXPECT_EQ(gfx::WritePngFile(image, orv_test::ShotPath(file)), S_OK);
    return image;
  }

  orv::test::GlWindow gl_;
  gfx::IDevice* device_ = nullptr;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
  std::unique_ptr<CVLModel> model_;
};

void ExpectColour(const gfx::Image& image, uint32_t x, uint32_t y, uint32_t expected, int tolerance = 0) {
  const uint32_t got = image.At(x, y);
  for (int shift : {16, 8, 0}) {
    const int a = int(got >> shift & 0xFF);
    const int b = int(expected >> shift & 0xFF);
    EXPECT_LE(std::abs(a - b), tolerance)
        << "pixel " << x << "," << y << std::hex << " got " << got << " want " << expected;
  }
}

TEST_F(ModelGlRenderTest, LayersBlendCullAndFollowTheirPalette) {
  model_->PlayActionByName("stand", 0, 0);
  model_->Update(1.0f, Matrix{}, 1, 0);  // the mover 3 units to the right
  const gfx::Image image = Frame("model-layers.png", [&](gfx::IDevice& d) {
    ASSERT_EQ(model_->Render(d, 0.016f, 0), S_OK);
    ASSERT_EQ(model_->Render(d, 0.016f, 1), S_OK);
  });
  ExpectColour(image, 10, 10, 0xFFFF0000);     // opaque
  ExpectColour(image, 54, 10, 0xFF7F0080, 3);  // half red over blue
  ExpectColour(image, 10, 54, 0xFF00FF00);     // back face, two-sided
  ExpectColour(image, 54, 54, kBackground);    // back face, culled
  ExpectColour(image, 28, 32, kBackground);    // where the mover was
  ExpectColour(image, 45, 32, 0xFFFFFF00);     // where it is now
}

TEST_F(ModelGlRenderTest, AnimatedTexturesScrollThroughTheStageTransform) {
  Qmx::ModelData data;
  std::string error;
  ASSERT_TRUE(ModelBuilder::ParseDescription(R"(
model Scroll 20
sequence stand 0 1000
texture split-ffff0000-ff00ff00.dds 1
material 0
geoset 0
quad -9 5 0 -9 9 0 -5 9 0 -5 5 0
groups 0
bone 0 -1 Root at 0 0 0
)",
                                             data, error))
      << error;
  Qmx::TextureAnimation scroll;
  scroll.tracks.push_back(
      ModelBuilder::MakeTrack(Qmx::kTagKTAT, Qmx::kInterpolationLinear, {0, 1000}, {0, 0, 0, 1, 0, 0}));
  data.textureAnimations.push_back(scroll);
  data.materials[0].layers[0].textureAnimationId = 0;
  std::unique_ptr<CVLModel> built = BuildInstance(data, "Scroll.mdx");
  ASSERT_EQ(built->IsReady(), 1);
  CVLModel& model = *built;
  model.PlayActionByName("stand", 1, 0);
  auto draw = [&](gfx::IDevice& d) { ASSERT_EQ(model.Render(d, 0.016f, 0), S_OK); };
  model.Update(0.0f, Matrix{}, 1, 0);
  // The preset filters linearly: a pixel a little off the middle of a half
  // of this two-texel texture sees some of the other half.
  constexpr int kNearMiddle = 40;
  const gfx::Image still = Frame("model-scroll-0.png", draw);
  ExpectColour(still, 6, 10, 0xFFFF0000, kNearMiddle);   // u 0.25: the left half
  ExpectColour(still, 13, 10, 0xFF00FF00, kNearMiddle);  // u 0.75: the right half
  model.Update(0.5f, Matrix{}, 1, 0);                    // half a texture to the side
  const gfx::Image moved = Frame("model-scroll-1.png", draw);
  ExpectColour(moved, 6, 10, 0xFF00FF00, kNearMiddle);
  ExpectColour(moved, 13, 10, 0xFFFF0000, kNearMiddle);
}

TEST_F(ModelGlRenderTest, LayersPastTheSecondAreDrawnToo) {
  // One quad whose material has five layers: red, its reflection, two more
  // red ones and a green blended one on top.
  Qmx::ModelData data;
  std::string error;
  ASSERT_TRUE(ModelBuilder::ParseDescription(R"(
model Layered 20
sequence stand 0 1000
texture ffff0000.dds
texture ff00ff00.dds
material 0
geoset 0
quad -9 -9 0 -9 9 0 9 9 0 9 -9 0
groups 0
bone 0 -1 Root at 0 0 0
)",
                                             data, error))
      << error;
  std::vector<Qmx::Layer>& layers = data.materials[0].layers;
  layers.resize(5, layers[0]);
  layers[1].alpha = 0.0f;  // a reflection that adds nothing
  layers[4].textureId = 1;
  layers[4].filterMode = 2;
  std::unique_ptr<CVLModel> built = BuildInstance(data, "Layered.mdx");
  ASSERT_EQ(built->IsReady(), 1);
  CVLModel& model = *built;
  model.Update(0.0f, Matrix{}, 1, 0);
  const gfx::Image image = Frame("model-high-layer.png", [&](gfx::IDevice& d) {
    ASSERT_EQ(model.Render(d, 0.016f, 0), S_OK);
    ASSERT_EQ(model.Render(d, 0.016f, 1), S_OK);
  });
  ExpectColour(image, 32, 32, 0xFF00FF00, 2);  // the fifth layer covers the first
}

TEST_F(ModelGlRenderTest, ThePickPassIsOneFlatColour) {
  model_->Update(0.0f, Matrix{}, 1, 0);
  const gfx::Image image = Frame(
      "model-pick.png", [&](gfx::IDevice& d) { ASSERT_EQ(model_->RenderBlended(d, 0xFF102030u), S_OK); });
  for (auto [x, y] : {std::pair{10u, 10u}, {54u, 10u}, {10u, 54u}, {32u, 32u}})
    ExpectColour(image, x, y, 0xFF102030u);
  ExpectColour(image, 54, 54, kBackground);
  ExpectColour(image, 0, 32, kBackground);
}

}  // namespace

TEST_F(ModelGlRenderTest, TheDemoAvatarWalksAsAnInstance) {
  ASSERT_TRUE(model_test::StoreDescribedModel(host_.files, "Models\\avatar.mdx",
                                              model_test::DemoAvatarDescription()));
  CVLResourceBase* resource = nullptr;
  manager_.LoadModel(&resource, ResourceKey("Models\\avatar.mdx").c_str(), "Models\\avatar.mdx", false);
  CVLModel avatar;
  avatar.AddRef();
  avatar.BindResource(static_cast<Qmx::CVLQmxModel*>(resource));
  ASSERT_EQ(avatar.EnsureReady(), 1);
  avatar.LoadAllLayouts();
  avatar.ChangeLayout("ffe0a040.dds", 0, 0);  // dressed in one colour
  avatar.SetDirection({-1, 0, 0});            // walking to the left, seen from the side
  avatar.SetScale({0.07f, 0.07f, 0.07f});
  avatar.SetPosition({0, -7, 0});
  avatar.UpdateTransform();
  avatar.PlayActionByName("walk", 1, 0);
  avatar.Update(0.05f, Matrix{}, 1, 0);  // legs apart early in the step
  const gfx::Image image = Frame("model-instance-avatar.png", [&](gfx::IDevice& d) {
    ASSERT_EQ(avatar.Render(d, 0.016f, 0), S_OK);
    ASSERT_EQ(avatar.Render(d, 0.016f, 1), S_OK);
  });
  int dressed = 0;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) dressed += image.At(x, y) == 0xFFE0A040u;
  }
  EXPECT_GT(dressed, 100);
  ExpectColour(image, 0, 0, kBackground);
  // Mid-step the legs stand apart: near the feet a row crosses two of them.
  int rowsWithTwoLegs = 0;
  for (uint32_t y = kSize / 2; y < kSize; ++y) {
    int runs = 0;
    for (uint32_t x = 1; x < kSize; ++x)
      runs += image.At(x, y) == 0xFFE0A040u && image.At(x - 1, y) != 0xFFE0A040u;
    rowsWithTwoLegs += runs >= 2;
  }
  EXPECT_GT(rowsWithTwoLegs, 3);
}

// The demo avatar lit as the home scene lights its models: one directional
// light of the scene's kind (white diffuse, specular and ambient), the scene
// material taken for ambient and diffuse. No part of it goes black: the
// side turned away keeps the ambient share, the side facing the light is
// brighter (model-instance-avatar-lit.png).
TEST_F(ModelGlRenderTest, TheDemoAvatarLitByASceneLightIsShadedNotBlack) {
  ASSERT_TRUE(model_test::StoreDescribedModel(host_.files, "Models\\avatar.mdx",
                                              model_test::DemoAvatarDescription()));
  CVLResourceBase* resource = nullptr;
  manager_.LoadModel(&resource, ResourceKey("Models\\avatar.mdx").c_str(), "Models\\avatar.mdx", false);
  CVLModel avatar;
  avatar.AddRef();
  avatar.BindResource(static_cast<Qmx::CVLQmxModel*>(resource));
  ASSERT_EQ(avatar.EnsureReady(), 1);
  avatar.LoadAllLayouts();
  avatar.ChangeLayout("ffe0a040.dds", 0, 0);
  avatar.SetDirection({-1, 0, -1});  // three-quarters towards the viewer
  avatar.SetScale({0.07f, 0.07f, 0.07f});
  avatar.SetPosition({0, -7, 0});
  avatar.UpdateTransform();
  avatar.PlayActionByName("stand", 1, 0);
  avatar.Update(0.05f, Matrix{}, 1, 0);
  gfx::Light light;
  light.type = gfx::kLightDirectional;
  light.diffuse = light.specular = light.ambient = {1, 1, 1, 1};
  light.direction = {1, -0.5f, 1};
  const gfx::Material scene{{0.7f, 0.7f, 0.7f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}, {}, 30};
  const gfx::Image image = Frame("model-instance-avatar-lit.png", [&](gfx::IDevice& d) {
    d.SetLight(0, light);
    d.LightEnable(0, true);
    d.SetMaterial(scene);
    d.SetRenderState(gfx::kRsLighting, 1);
    d.SetRenderState(147, 0);  // ambient from the material
    d.SetRenderState(gfx::kRsDiffuseMaterialSource, 0);
    // The avatar is shrunk to fit this view; its normals shrink with it
    // unless they are normalised (the home draws at scale 1).
    d.SetRenderState(143, 1);
    ASSERT_EQ(avatar.Render(d, 0.016f, 0), S_OK);
    ASSERT_EQ(avatar.Render(d, 0.016f, 1), S_OK);
    d.SetRenderState(gfx::kRsLighting, 0);
    d.SetRenderState(143, 0);
  });
  int covered = 0;
  int darkest = 255;
  int brightest = 0;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const gfx::Color pixel = image.At(x, y);
      if (pixel == kBackground) continue;
      ++covered;
      const int red = int(pixel >> 16 & 0xFF);
      darkest = std::min(darkest, red);
      brightest = std::max(brightest, red);
    }
  }
  EXPECT_GT(covered, 100);
  // Ambient alone gives 0.2 of the texel's red (0xE0); full light 0.9.
  EXPECT_GE(darkest, int(0.2 * 0xE0) - 3);
  EXPECT_LE(brightest, int(0.9 * 0xE0) + 3);
  EXPECT_GT(brightest - darkest, 40) << "no shading";
}
