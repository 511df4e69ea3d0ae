// The OpenGL device on SDL's offscreen driver: create, clear, present and
// read the back buffer back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"

using namespace platform::gfx;

namespace {

// SetUp opens a 64 x 48 window for each test. TearDown releases the device before it closes the
// window the device was made on.
class GlDeviceTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.OpenWindow("device", 64, 48)); }
  void TearDown() override {
    device_.reset();
    window_.Close();
  }

  // Only the back-buffer size is set; every other field keeps the PresentParameters defaults.
  static PresentParameters Parameters(uint32_t width, uint32_t height) {
    PresentParameters p;
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    return p;
  }

  orv::test::GlWindow window_;
  GlDriver driver_;
  std::unique_ptr<IDevice> device_;
};

TEST_F(GlDeviceTest, ClearPresentAndReadBackTheBackBuffer) {
  ASSERT_EQ(
      driver_.CreateDevice(window_.window(), kCreateSoftwareVertexProcessing, Parameters(64, 48), device_),
      S_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
  // Asked for one retrace, but offscreen there is none to wait for.
  EXPECT_EQ(device_->GetPresentParameters().presentationInterval, kPresentIntervalOne);
  EXPECT_FALSE(device_->PresentWaitsForRetrace());
  ASSERT_EQ(device_->BeginScene(), S_OK);
  // A second BeginScene before EndScene is refused.
  EXPECT_EQ(device_->BeginScene(), kInvalidCall);
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0x002060C0, 1.0f, 0), S_OK);
  // A rectangle is cut to the viewport, and rows count from the top.
  const Rect band{8, 4, 200, 12};
  // The viewport keeps the left 32 columns. The band, asked for 8 to 200 across and 4 to 12 down,
  // fills columns 8 to 31 and rows 4 to 11. The samples at (32, 4) and (8, 12) lie just past those
  // cut edges.
  ASSERT_EQ(device_->SetViewport(Viewport{0, 0, 32, 48, 0.0f, 1.0f}), S_OK);
  ASSERT_EQ(device_->Clear(1, &band, kClearTarget, 0xFFFFA000, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->EndScene(), S_OK);
  ASSERT_EQ(device_->Present(), S_OK);

  Image image;
  ASSERT_EQ(device_->ReadBackBuffer(image), S_OK);
  ASSERT_EQ(image.width, 64u);
  ASSERT_EQ(image.height, 48u);
  EXPECT_EQ(image.At(0, 0), 0xFF2060C0u);  // no alpha in the back buffer: read as opaque
  EXPECT_EQ(image.At(8, 4), 0xFFFFA000u);
  EXPECT_EQ(image.At(31, 11), 0xFFFFA000u);
  EXPECT_EQ(image.At(32, 4), 0xFF2060C0u);
  EXPECT_EQ(image.At(8, 12), 0xFF2060C0u);
  EXPECT_EQ(image.At(63, 47), 0xFF2060C0u);
  // The cleared image is kept as a PNG for inspection.
  EXPECT_EQ(WritePngFile(image, orv_test::ShotPath("gfx_cleared_window.png")), S_OK);
}

TEST_F(GlDeviceTest, ResetChangesTheBackBufferAndRestoresDefaults) {
  PresentParameters p = Parameters(64, 48);
  // Multisampling and a depth-stencil format are asked for at creation. The Reset below passes
  // plain 20 x 10 parameters.
  p.multiSampleType = 4;
  p.autoDepthStencilFormat = kFormatD24S8;
  ASSERT_EQ(driver_.CreateDevice(window_.window(), kCreateSoftwareVertexProcessing, p, device_), S_OK);
  ASSERT_EQ(device_->SetRenderState(kRsZEnable, 0), S_OK);
  ASSERT_EQ(device_->SetViewport(Viewport{0, 0, 10, 10, 0.0f, 1.0f}), S_OK);
  // After Reset, z-enable is back at 1 and the viewport covers the new 20 x 10 buffer instead of
  // the 10 x 10 one set before.
  ASSERT_EQ(device_->Reset(Parameters(20, 10)), S_OK);

  uint32_t zEnable = 0;
  ASSERT_EQ(device_->GetRenderState(kRsZEnable, zEnable), S_OK);
  EXPECT_EQ(zEnable, 1u);
  Viewport viewport;
  device_->GetViewport(viewport);
  EXPECT_EQ(viewport.width, 20u);
  EXPECT_EQ(viewport.height, 10u);
  // A viewport one column wider than the back buffer is refused.
  EXPECT_EQ(device_->SetViewport(Viewport{0, 0, 21, 10, 0.0f, 1.0f}), kInvalidCall);
  EXPECT_EQ(device_->Clear(0, nullptr, kClearStencil, 0, 1.0f, 0), kInvalidCall);  // D24X8: no stencil
  // The clear colour's alpha of 0x80 does not survive; the pixel reads back with alpha FF.
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget, 0x80112233, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->Present(), S_OK);
  Image image;
  ASSERT_EQ(device_->ReadBackBuffer(image), S_OK);
  // 20 x 10 gives 200 pixels.
  ASSERT_EQ(image.pixels.size(), 200u);
  EXPECT_EQ(image.At(19, 9), 0xFF112233u);
}

TEST_F(GlDeviceTest, RefusesWhatItCannotBuild) {
  uint32_t quality = 9;
  // Four samples on X8R8G8B8 are offered with one quality level, which overwrites the 9 passed in.
  // Sixteen samples on D24X8 are not available.
  EXPECT_EQ(driver_.CheckDeviceMultiSampleType(kFormatX8R8G8B8, true, 4, &quality), S_OK);
  EXPECT_EQ(quality, 1u);
  EXPECT_EQ(driver_.CheckDeviceMultiSampleType(kFormatD24X8, true, 16, &quality), kNotAvailable);
  // A zero-wide back buffer or a null window is refused, and a refused creation leaves the device
  // null.
  PresentParameters p = Parameters(0, 48);
  EXPECT_EQ(driver_.CreateDevice(window_.window(), 0, p, device_), kInvalidCall);
  EXPECT_EQ(device_, nullptr);
  EXPECT_EQ(driver_.CreateDevice(nullptr, 0, Parameters(8, 8), device_), kInvalidCall);
}

}  // namespace
