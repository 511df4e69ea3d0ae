// The OpenGL device's fixed-function lighting and second texture stage,
// read back as pixels: a square facing the camera, lit by directional,
// point and specular lights against hand-worked values; untouched with
// lighting off; what changes between lit draws; a reflection stage whose
// coordinates come from the camera-space reflection vector; projected
// three-component transforms.
// The lit square is written next to the build (gl-lighting.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/gfx/fixed_function.h"
#include "platform/gfx/fvf.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kRsSpecularEnable = 29;
constexpr uint32_t kRsLocalViewer = 142;
constexpr uint32_t kRsNormalizeNormals = 143;
constexpr uint32_t kRsAmbientMaterialSource = 147;
constexpr uint32_t kMaterialSourceMaterial = 0;
constexpr uint32_t kMaterialSourceColour1 = 1;
constexpr uint32_t kTopBlendFactorAlpha = 14;
constexpr uint32_t kTexCoordCameraSpaceReflection = 0x30000;

struct LitVertex {
  float position[3];
  float normal[3];
  uint32_t diffuse;
  float uv[2];
};
constexpr uint32_t kLitFvf = kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfTex1;

// A byte from a 0..1 channel as the rasteriser rounds it.
int Byte(double channel) {
  return static_cast<int>(std::lround(std::fmin(std::fmax(channel, 0.0), 1.0) * 255.0));
}

testing::AssertionResult Near(Color pixel, int r, int g, int b) {
  const int got[3] = {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
  const int want[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > 2) {
      return testing::AssertionFailure()
             << "got " << got[0] << "," << got[1] << "," << got[2] << " want " << r << "," << g << "," << b;
    }
  }
  return testing::AssertionSuccess();
}

class GlLightingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Open("lighting", 64, 64));
    d_ = window_.device();
    // The whole view in clip space (identity view and projection), facing
    // the camera: its normal points back along -z.
    LitVertex square[4] = {{{-1, -1, 0.5f}, {0, 0, -1}, 0xFF4080C0u, {0.375f, 0.125f}},
                           {{-1, 1, 0.5f}, {0, 0, -1}, 0xFF4080C0u, {0.375f, 0.125f}},
                           {{1, 1, 0.5f}, {0, 0, -1}, 0xFF4080C0u, {0.375f, 0.125f}},
                           {{1, -1, 0.5f}, {0, 0, -1}, 0xFF4080C0u, {0.375f, 0.125f}}};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    void* data = nullptr;
    ASSERT_EQ(d_->CreateVertexBuffer(sizeof square, kUsageWriteOnly, kLitFvf, kPoolManaged, vertices_), S_OK);
    ASSERT_EQ(vertices_->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, square, sizeof square);
    ASSERT_EQ(vertices_->Unlock(), S_OK);
    ASSERT_EQ(d_->CreateIndexBuffer(sizeof indices, kUsageWriteOnly, kFormatIndex16, kPoolManaged, indices_),
              S_OK);
    ASSERT_EQ(indices_->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(indices_->Unlock(), S_OK);
    // 2 x 2 texels: green at the top right, red elsewhere.
    ASSERT_EQ(d_->CreateTexture(2, 2, 1, 0, kFormatA8R8G8B8, kPoolManaged, texture_), S_OK);
    LockedRect locked;
    ASSERT_EQ(texture_->LockRect(0, locked, nullptr, 0), S_OK);
    auto* row0 = static_cast<uint32_t*>(locked.bits);
    auto* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + locked.pitch);
    row0[0] = 0xFFFF0000u;
    row0[1] = 0xFF00FF00u;
    row1[0] = row1[1] = 0xFFFF0000u;
    ASSERT_EQ(texture_->UnlockRect(0), S_OK);

    d_->SetFVF(kLitFvf);
    d_->SetStreamSource(0, vertices_.get(), 0, sizeof(LitVertex));
    d_->SetIndices(indices_.get());
    d_->SetRenderState(kRsCullMode, 1);
    d_->SetRenderState(kRsLocalViewer, 0);
    // Stage 0 shows the diffuse colour alone.
    d_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    d_->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    d_->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
    d_->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
  }

  Color DrawCentre(const char* png = nullptr) {
    Image image;
    EXPECT_EQ(d_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0), S_OK);
    EXPECT_EQ(d_->BeginScene(), S_OK);
    EXPECT_EQ(d_->DrawIndexedPrimitive(kPrimitiveTriangleList, 0, 0, 4, 0, 2), S_OK);
    EXPECT_EQ(d_->EndScene(), S_OK);
    EXPECT_EQ(d_->ReadBackBuffer(image), S_OK);
    if (png != nullptr) WritePngFile(image, orv_test::ShotPath(png));
    return image.At(21, 40);
  }

  static Light Directional(float x, float y, float z) {
    Light light;
    light.type = kLightDirectional;
    light.direction = {x, y, z};
    light.diffuse = {1, 1, 1, 1};
    return light;
  }

  orv::test::GlWindow window_;
  IDevice* d_ = nullptr;
  std::unique_ptr<IVertexBuffer> vertices_;
  std::unique_ptr<IIndexBuffer> indices_;
  std::unique_ptr<ITexture> texture_;
};

TEST_F(GlLightingTest, LightingOffLeavesTheVertexColour) {
  d_->SetRenderState(kRsLighting, 0);
  // Lights and a material set but not in use change nothing.
  d_->SetLight(0, Directional(0, 0, 1));
  d_->LightEnable(0, true);
  EXPECT_TRUE(Near(DrawCentre(), 0x40, 0x80, 0xC0));
}

TEST_F(GlLightingTest, LitVerticesFollowTheLightsAndTheMaterial) {
  Material material;
  material.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
  material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  material.specular = {0.0f, 0.0f, 1.0f, 1.0f};
  material.power = 8.0f;
  d_->SetMaterial(material);
  d_->SetRenderState(kRsLighting, 1);
  d_->SetRenderState(kRsDiffuseMaterialSource, kMaterialSourceMaterial);
  d_->SetRenderState(kRsAmbientMaterialSource, kMaterialSourceMaterial);

  // Lit by nothing: black, as the fixed pipeline gives.
  EXPECT_TRUE(Near(DrawCentre(), 0, 0, 0));

  // A directional light at N.L = 0.6 (direction (0.8, 0, 0.6) against the
  // normal (0, 0, -1)).
  ASSERT_EQ(d_->SetLight(0, Directional(0.8f, 0.0f, 0.6f)), S_OK);
  ASSERT_EQ(d_->LightEnable(0, true), S_OK);
  EXPECT_TRUE(Near(DrawCentre("gl-lighting.png"), Byte(0.6), Byte(0.3), Byte(0.15)));

  // The diffuse colour taken from the vertex instead: (0x40, 0x80, 0xC0) x 0.6.
  d_->SetRenderState(kRsDiffuseMaterialSource, kMaterialSourceColour1);
  EXPECT_TRUE(
      Near(DrawCentre(), Byte(0.6 * 0x40 / 255.0), Byte(0.6 * 0x80 / 255.0), Byte(0.6 * 0xC0 / 255.0)));
  d_->SetRenderState(kRsDiffuseMaterialSource, kMaterialSourceMaterial);

  // The global ambient adds ambient x material ambient.
  d_->SetRenderState(kRsAmbient, 0x00404040u);
  const double ambient = 0x40 / 255.0;
  EXPECT_TRUE(Near(DrawCentre(), Byte(0.6 + ambient), Byte(0.3 + ambient), Byte(0.15 + ambient)));
  d_->SetRenderState(kRsAmbient, 0);

  // From behind the square the light gives nothing.
  d_->SetLight(0, Directional(0.0f, 0.0f, -1.0f));
  EXPECT_TRUE(Near(DrawCentre(), 0, 0, 0));

  // A point light 2.5 in front of the square's plane: every corner sees it
  // at N.L = 2.5 / sqrt(8.25), halved by the constant attenuation 2. Out of
  // its range it gives nothing.
  Light point;
  point.type = kLightPoint;
  point.diffuse = {1, 1, 1, 1};
  point.position = {0, 0, -2};
  point.range = 10.0f;
  point.attenuation0 = 2.0f;
  d_->SetLight(0, point);
  const double seen = 0.5 * 2.5 / std::sqrt(8.25);
  EXPECT_TRUE(Near(DrawCentre(), Byte(seen), Byte(seen * 0.5), Byte(seen * 0.25)));
  point.range = 2.0f;
  d_->SetLight(0, point);
  EXPECT_TRUE(Near(DrawCentre(), 0, 0, 0));

  // The same light as a spot looking at the square: the corners lie 29.5
  // degrees off its axis (cos 2.5 / sqrt(8.25)), inside, across or outside
  // the cone's edge.
  Light spot = point;
  spot.type = kLightSpot;
  spot.range = 10.0f;
  spot.direction = {0, 0, 1};
  spot.falloff = 1.0f;
  const double rho = 2.5 / std::sqrt(8.25);
  struct Cone {
    float theta, phi;  // full angles, radians
    double share;
  };
  const double degree = 3.14159265358979 / 180.0;
  for (const Cone& cone :
       {Cone{float(90 * degree), float(120 * degree), 1.0},
        Cone{float(40 * degree), float(80 * degree),
             (rho - std::cos(40 * degree)) / (std::cos(20 * degree) - std::cos(40 * degree))},
        Cone{float(30 * degree), float(40 * degree), 0.0}}) {
    spot.theta = cone.theta;
    spot.phi = cone.phi;
    d_->SetLight(0, spot);
    const double lit = seen * cone.share;
    EXPECT_TRUE(Near(DrawCentre(), Byte(lit), Byte(lit * 0.5), Byte(lit * 0.25))) << cone.theta;
  }

  // A light straight on with highlights: N.L = 1 and N.H = 1 add the blue
  // specular colour to the red and green diffuse one, but only while
  // specular is on.
  Light front = Directional(0.0f, 0.0f, 1.0f);
  front.specular = {1, 1, 1, 1};
  d_->SetLight(0, front);
  EXPECT_TRUE(Near(DrawCentre(), 255, 128, 64));
  d_->SetRenderState(kRsSpecularEnable, 1);
  EXPECT_TRUE(Near(DrawCentre(), 255, 128, 255));
  d_->SetRenderState(kRsSpecularEnable, 0);

  // Two lights add; disabling one takes it away again.
  d_->SetLight(1, Directional(0.8f, 0.0f, 0.6f));
  d_->LightEnable(1, true);
  d_->SetMaterial(Material{{0.25f, 0.25f, 0.25f, 1}, {}, {}, {}, 0});
  EXPECT_TRUE(Near(DrawCentre(), Byte(0.25 * 1.6), Byte(0.25 * 1.6), Byte(0.25 * 1.6)));
  d_->LightEnable(1, false);
  EXPECT_TRUE(Near(DrawCentre(), Byte(0.25), Byte(0.25), Byte(0.25)));

  // Lights of two kinds with idle slots between them: each is lit as its
  // own kind (the point light in range, halved by its attenuation).
  d_->LightEnable(0, false);
  point.range = 10.0f;
  d_->SetLight(2, point);
  d_->LightEnable(2, true);
  d_->SetLight(5, Directional(0.8f, 0.0f, 0.6f));
  d_->LightEnable(5, true);
  const double both = 0.25 * (seen + 0.6);
  EXPECT_TRUE(Near(DrawCentre(), Byte(both), Byte(both), Byte(both)));
  d_->LightEnable(2, false);
  d_->LightEnable(5, false);
  d_->LightEnable(0, true);

  // Normals are used as they come unless normalising is on: a world that
  // stretches depth doubles the normal and the light with it, until it is.
  d_->SetTransform(kTsWorld, Matrix::Scaling(1, 1, 2));
  Matrix back;  // the stretched square back at depth 0.5
  back.m[3][2] = -0.5f;
  d_->SetTransform(kTsView, back);
  EXPECT_TRUE(Near(DrawCentre(), Byte(0.5), Byte(0.5), Byte(0.5)));
  d_->SetRenderState(kRsNormalizeNormals, 1);
  EXPECT_TRUE(Near(DrawCentre(), Byte(0.25), Byte(0.25), Byte(0.25)));
}

TEST_F(GlLightingTest, TheSecondStageBlendsAReflectionByTheTextureFactor) {
  d_->SetRenderState(kRsLighting, 0);
  d_->SetTexture(1, texture_.get());
  d_->SetRenderState(kRsTextureFactor, 0x80FFFFFFu);
  d_->SetTextureStageState(1, kTssColorOp, kTopBlendFactorAlpha);
  d_->SetTextureStageState(1, kTssColorArg1, kTaTexture);
  d_->SetTextureStageState(1, kTssColorArg2, kTaCurrent);
  d_->SetTextureStageState(1, kTssTexCoordIndex, kTexCoordCameraSpaceReflection);
  d_->SetTextureStageState(1, kTssTextureTransformFlags, 3);
  // The view straight on the square reflects to (0, 0, -1); the transform
  // puts u = 0.25 - z / 2 and v = 0.25 + x, the green texel.
  Matrix toTexel;
  toTexel.m[0][0] = 0.0f;
  toTexel.m[2][0] = -0.5f;
  toTexel.m[0][1] = 1.0f;
  toTexel.m[1][1] = 0.0f;
  toTexel.m[3][0] = 0.25f;
  toTexel.m[3][1] = 0.25f;
  d_->SetTransform(kTsTexture0 + 1, toTexel);
  const double f = 0x80 / 255.0;
  EXPECT_TRUE(Near(DrawCentre("gl-reflection.png"), Byte((1 - f) * 0x40 / 255.0),
                   Byte(f + (1 - f) * 0x80 / 255.0), Byte((1 - f) * 0xC0 / 255.0)));
  // Without the transform the raw vector (0, 0) picks the red texel.
  d_->SetTextureStageState(1, kTssTextureTransformFlags, 0);
  EXPECT_TRUE(Near(DrawCentre(), Byte(f + (1 - f) * 0x40 / 255.0), Byte((1 - f) * 0x80 / 255.0),
                   Byte((1 - f) * 0xC0 / 255.0)));
  // A disabled second stage leaves the first stage's colour.
  d_->SetTextureStageState(1, kTssColorOp, kTopDisable);
  EXPECT_TRUE(Near(DrawCentre(), 0x40, 0x80, 0xC0));
}

TEST_F(GlLightingTest, ThreeComponentTransformsDivideOnlyWhenProjected) {
  d_->SetRenderState(kRsLighting, 0);
  d_->SetTexture(0, texture_.get());
  d_->SetTextureStageState(0, kTssColorArg1, kTaTexture);
  // (u, v, 1, 0) -> (u, v, 0.5): projected it becomes (2u, 2v) = (0.75,
  // 0.25), the green texel; unprojected (0.375, 0.125) stays on red.
  d_->SetTransform(kTsTexture0, Matrix::Scaling(1, 1, 0.5f));
  struct Case {
    uint32_t flags;
    bool green;
  };
  for (const Case& c :
       {Case{0, false}, Case{2, false}, Case{3, false}, Case{3 | kTransformProjected, true}}) {
    d_->SetTextureStageState(0, kTssTextureTransformFlags, c.flags);
    EXPECT_TRUE(Near(DrawCentre(), c.green ? 0 : 255, c.green ? 255 : 0, 0)) << c.flags;
  }
}

}  // namespace

// A program keeps what it was last given: a change made while other draws
// (unlit ones) ran still reaches the lit draw after them.
TEST_F(GlLightingTest, WhatChangesBetweenLitDrawsReachesTheNextOne) {
  d_->SetRenderState(kRsDiffuseMaterialSource, kMaterialSourceMaterial);
  d_->SetLight(0, Directional(0.0f, 0.0f, 1.0f));
  d_->LightEnable(0, true);
  d_->SetMaterial(Material{{1.0f, 0.0f, 0.0f, 1}, {}, {}, {}, 0});
  d_->SetRenderState(kRsLighting, 1);
  EXPECT_TRUE(Near(DrawCentre(), 255, 0, 0));
  d_->SetRenderState(kRsLighting, 0);
  EXPECT_TRUE(Near(DrawCentre(), 0x40, 0x80, 0xC0));
  d_->SetMaterial(Material{{0.0f, 1.0f, 0.0f, 1}, {}, {}, {}, 0});
  d_->SetRenderState(kRsLighting, 1);
  EXPECT_TRUE(Near(DrawCentre(), 0, 255, 0));
}
