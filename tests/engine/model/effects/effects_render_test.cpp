// A particle emitter and a ribbon drawn on the OpenGL device, read back and
// written next to the build (effects.png) to be looked at: warm particles
// rising on the left, a cyan trail along a wave on the right.
#include <SDL2/SDL.h>

#include <cmath>

#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"
#include "tests/engine/model/effects/effects_fixture.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

namespace effects_test {
namespace {

namespace gfx = platform::gfx;

// Back buffer size. CountNotBackground scans every one of the kHeight rows, and the halves of
// kWidth split the particles from the ribbon.
constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 160;
// Clear colour. A pixel counts as drawn only when it differs from this exact value.
constexpr gfx::Color kBackground = 0xFF102030;

// Runs the effects fixture on a real window and OpenGL device, so drawing can be read back as
// pixels.
class EffectsRenderTest : public EffectsFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.OpenWindow("effects", kWidth, kHeight));
    gfx::PresentParameters p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    // Vertex processing is done in software on a back buffer matching the window.
    ASSERT_EQ(gl_.CreateDevice(window_.window(), gfx::kCreateSoftwareVertexProcessing, p, device_), S_OK);
    // The texture factory gets the address of raw_, not its value.
    raw_ = device_.get();
    // The model factory reads device_ when the model asks for it, not when the factory is set.
    manager_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return device_.get(); }); });
    manager_.SetTextureFactory([this](int32_t) { return new StandInTexture(&raw_); });
  }
  // The fixture tears down first, then the device is released, and the window is closed last.
  void TearDown() override {
    EffectsFixture::TearDown();
    device_.reset();
    window_.Close();
  }

  orv::test::GlWindow window_;
  gfx::GlDriver gl_;
};

// Counts pixels in columns [x0, x1) over all rows that differ from kBackground. The left half
// 0..100 covers 100 × 160 = 16000 pixels.
int CountNotBackground(const gfx::Image& image, uint32_t x0, uint32_t x1) {
  int n = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = x0; x < x1; ++x) n += image.At(x, y) != kBackground;
  }
  return n;
}

TEST_F(EffectsRenderTest, AnEmitterAndARibbon) {
  Qmx::ParticleEmitterData sparks = Particles(40, 2.0f);
  sparks.speed = 30.0f;
  sparks.variation = 0.3f;
  sparks.latitude = 25.0f;
  sparks.length = sparks.width = 30.0f;
  // One value each for birth, middle and end of life. Alpha fades to 64 at the end.
  sparks.segmentColors = {Vector3{1, 0.2f, 0.1f}, Vector3{1, 0.8f, 0.2f}, Vector3{1, 1, 0.6f}};
  sparks.segmentAlphas = {255, 255, 64};
  sparks.segmentScaling = {3, 5, 2};
  auto particles = MakeParticles(sparks);
  // Shifted left so the sparks land in the left half.
  particles->SetWorldMatrix(MatrixTranslation(-50, 0, 0));

  Qmx::RibbonEmitterData trail = Ribbon(30, 1.0f);
  trail.heightAbove = trail.heightBelow = 5.0f;
  trail.color = {0.2f, 1.0f, 1.0f};
  auto ribbon = MakeRibbon(trail);

  const Vector3 eye{0, 50, -200};
  // Forty steps: particles age 40 × 0.05 = 2 s, their lifespan. The ribbon moves x from 20 to
  // 88.25 while y follows 30 + 25 sin(12t), and a ribbon only makes segments while it moves.
  for (int i = 0; i < 40; ++i) {
    const float t = float(i) / 40;
    ribbon->SetWorldMatrix(MatrixTranslation(20 + 70 * t, 30 + 25 * std::sin(t * 12.0f), 0));
    ribbon->Update(0.025f);
    particles->Update(0.05f, eye);
  }
  ASSERT_GT(particles->LiveCount(), 30u);
  ASSERT_GT(ribbon->LiveCount(), 10u);

  gfx::IDevice& d = *device_;
  // Clear colour and depth 1.0 so both effects draw over a known background.
  ASSERT_EQ(d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kBackground, 1.0f, 0), S_OK);
  ASSERT_EQ(d.BeginScene(), S_OK);
  d.SetTransform(gfx::kTsView, Effects::ToDeviceMatrix(MatrixLookAtLH(eye, {0, 50, 0}, {0, 1, 0})));
  // A 45° field of view (π/4 radians), aspect 200 / 160 = 1.25, near 8 and far 5000.
  d.SetTransform(gfx::kTsProjection, Effects::ToDeviceMatrix(MatrixPerspectiveFovLH(
                                         0.7853982f, float(kWidth) / kHeight, 8, 5000)));
  ASSERT_EQ(Qmx::ApplyTwoSidedBlendStates(d), S_OK);
  EXPECT_EQ(ribbon->Render(d), S_OK);
  EXPECT_EQ(particles->Render(d), S_OK);
  ASSERT_EQ(d.EndScene(), S_OK);
  gfx::Image image;
  ASSERT_EQ(d.ReadBackBuffer(image), S_OK);
  ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("effects.png")), S_OK);

  EXPECT_GT(CountNotBackground(image, 0, kWidth / 2), 300);            // the particles
  // The 10 columns after the middle are skipped so the two counts do not share pixels.
  EXPECT_GT(CountNotBackground(image, kWidth / 2 + 10, kWidth), 300);  // the ribbon
}

}  // namespace
}  // namespace effects_test
