// The demo avatar rendered on the OpenGL device into a control's offscreen
// surface through its own view, then drawn as the control's image on the
// back buffer (written as offscreen-avatar.png next to the build).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/model/instance/model.h"
#include "engine/model/render_presets.h"
#include "engine/resource/resource_key.h"
#include "engine/ui/offscreen/offscreen_target.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/engine/model/described_model.h"
#include "tests/engine/model/instance/color_texture.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

using namespace VL3D;
namespace gfx = platform::gfx;

namespace {

// The window is 96 by 64. The 48-pixel surface drawn at (40, 8) covers x 40..87 and y 8..55, the
// box the cloth count checks against.
constexpr uint32_t kWidth = 96;
constexpr uint32_t kHeight = 64;
// kScreen fills the back buffer and kSurface the offscreen clear. Only pixels exactly equal to
// kCloth count as the avatar.
constexpr gfx::Color kScreen = 0xFF202020u;
constexpr gfx::Color kSurface = 0xFF3050A0u;
constexpr gfx::Color kCloth = 0xFFE0A040u;

// Copies the whole m array byte for byte, so both matrix types must share its size and element
// order.
gfx::Matrix ToDevice(const Matrix& m) {
  gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

TEST(OffscreenAvatar, IsRenderedIntoTheSurfaceAndShownAsAnImage) {
  orv::test::GlWindow gl;
  ASSERT_TRUE(gl.Open("offscreen", kWidth, kHeight, false));  // the surface brings its own depth
  gfx::IDevice* device = gl.device();
  {
    VL3D::testing::FakeHost host;
    CVLResManager manager{&host};
    // Both factories capture the device through a lambda, so each model or texture asks for it
    // when it needs it.
    manager.SetModelFactory([&] { return new Qmx::CVLQmxModel([&] { return device; }); });
    manager.SetTextureFactory([&](int32_t) { return new model_test::ColorTexture([&] { return device; }); });
    ASSERT_TRUE(model_test::StoreDescribedModel(host.files, "Models\\avatar.mdx",
                                                model_test::DemoAvatarDescription()));
    CVLResourceBase* resource = nullptr;
    manager.LoadModel(&resource, ResourceKey("Models\\avatar.mdx").c_str(), "Models\\avatar.mdx", false);
    CVLModel avatar;
    avatar.AddRef();
    avatar.BindResource(static_cast<Qmx::CVLQmxModel*>(resource));
    // EnsureReady must report 1 before layouts, direction, scale, position and the action are
    // applied.
    ASSERT_EQ(avatar.EnsureReady(), 1);
    avatar.LoadAllLayouts();
    avatar.ChangeLayout("ffe0a040.dds", 0, 0);
    avatar.SetDirection({0, 0, -1});  // facing the viewer
    avatar.SetScale({0.07f, 0.07f, 0.07f});
    avatar.SetPosition({0, -7, 0});
    // UpdateTransform runs after direction, scale and position are set, so all three take effect
    // before Update at time 0.
    avatar.UpdateTransform();
    avatar.PlayActionByName("stand", 1, 0);
    avatar.Update(0.0f, Matrix{}, 1, 0);

    UI::CVLOffscreenTarget surface;
    // The surface is 48 by 48, so Aspect gives 1 for the projection below.
    ASSERT_EQ(surface.Prepare(*device, 48, 48), S_OK);
    gfx::IDevice& d = *device;
    // The back buffer is cleared before Begin; (10, 10) lies outside the quad and keeps kScreen.
    ASSERT_EQ(d.Clear(0, nullptr, gfx::kClearTarget, kScreen, 1.0f, 0), S_OK);
    ASSERT_EQ(d.BeginScene(), S_OK);
    ASSERT_EQ(surface.Begin(d), S_OK);
    // This clear goes to the surface, which has its own depth, so Z is cleared too.
    ASSERT_EQ(d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kSurface, 1.0f, 0), S_OK);
    // The camera sits 10 units back on -Z, looks at the origin and uses a π/2 field of view.
    d.SetTransform(gfx::kTsView, ToDevice(MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0})));
    d.SetTransform(gfx::kTsProjection,
                   ToDevice(MatrixPerspectiveFovLH(1.5707964f, surface.Aspect(), 1.0f, 100.0f)));
    ASSERT_EQ(Qmx::ApplyDefaultRenderStates(d), S_OK);
    // The model is drawn twice, with the last argument 0 and then 1; each call must succeed.
    ASSERT_EQ(avatar.Render(d, 0.016f, 0), S_OK);
    ASSERT_EQ(avatar.Render(d, 0.016f, 1), S_OK);
    // End gives rendering back to the back buffer, so the quad below lands there.
    surface.End(d);

    // The control's image: the surface 1:1 at (40, 8).
    const float l = 39.5f, t = 7.5f, r = l + 48, b = t + 48;
    // The half-pixel offset puts texel centres on pixel centres, so UVs 0..1 map the 48 by 48
    // surface one to one onto pixels 40..87 by 8..55. The vertices are pre-transformed with rhw 1
    // and white diffuse.
    const gfx::TransformedVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0},
                                            {r, t, 0, 1, 0xFFFFFFFFu, 1, 0},
                                            {l, b, 0, 1, 0xFFFFFFFFu, 0, 1},
                                            {r, b, 0, 1, 0xFFFFFFFFu, 1, 1}};
    // Blending and depth testing are off, so the quad copies the surface texels as they are.
    d.SetRenderState(gfx::kRsAlphaBlendEnable, 0);
    d.SetRenderState(gfx::kRsZEnable, 0);
    ASSERT_EQ(d.SetTexture(0, surface.Texture()), S_OK);
    ASSERT_EQ(d.SetFVF(gfx::kFvfTransformedTextured), S_OK);
    ASSERT_EQ(d.DrawPrimitiveUP(gfx::kPrimitiveTriangleStrip, 2, quad, sizeof(gfx::TransformedVertex)), S_OK);
    // Unbinds the surface before it is released.
    d.SetTexture(0, nullptr);
    ASSERT_EQ(d.EndScene(), S_OK);

    gfx::Image image;
    ASSERT_EQ(d.ReadBackBuffer(image), S_OK);
    // The picture is written before the checks, so it exists even when they fail.
    EXPECT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("offscreen-avatar.png")), S_OK);
    EXPECT_EQ(image.At(10, 10), kScreen);
    // A pixel near the quad's corner shows the surface clear colour.
    EXPECT_EQ(image.At(41, 9), kSurface);
    int cloth = 0, outside = 0;
    // More than 50 cloth pixels show the avatar was drawn. None outside the box shows it reached
    // the screen only through the surface.
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        if (image.At(x, y) != kCloth) continue;
        ++cloth;
        outside += x < 40 || x >= 88 || y < 8 || y >= 56;
      }
    }
    EXPECT_GT(cloth, 50);
    EXPECT_EQ(outside, 0);
    surface.Release();
  }
  Qmx::ReleaseSharedQuadBuffers();
  gl.Close();
}

}  // namespace
