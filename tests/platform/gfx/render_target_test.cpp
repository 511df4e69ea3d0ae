// Render targets on both devices: what is cleared and drawn while a target
// is set lands in its colour, the back buffer is left alone, the texture
// shows the drawing elsewhere, and a reset waits for every target to go.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/gl/gl_driver.h"
#include "platform/gfx/recording_device.h"
#include "tests/support/gl_window.h"

using namespace platform::gfx;

namespace {

// The back buffer is 32 x 24; CheckTargetRules compares the restored viewport width with kWidth,
// and the GL fixture opens its window at this size.
constexpr uint32_t kWidth = 32;
constexpr uint32_t kHeight = 24;

PresentParameters Parameters() {
  PresentParameters p;
  p.backBufferWidth = kWidth;
  p.backBufferHeight = kHeight;
  // The back buffer has no depth-stencil, so CheckTargetRules expects a Z clear to be refused with
  // no target set and accepted while a target is set.
  p.enableAutoDepthStencil = false;
  return p;
}

// Draws a target's texture 1:1 with its top-left texel at (left, top).
void DrawTextureAt(IDevice& device, ITexture* texture, float left, float top, uint32_t width,
                   uint32_t height) {
  // Moving every corner back half a pixel puts texel centres on pixel centres, so each texel
  // covers exactly one pixel: left 10 and width 8 give l = 9.5 and r = 17.5, which fills pixels 10
  // to 17 and leaves 9 and 18 alone.
  const float l = left - 0.5f;
  const float t = top - 0.5f;
  const float r = l + static_cast<float>(width);
  const float b = t + static_cast<float>(height);
  // The corners are in triangle-strip order (top-left, top-right, bottom-left, bottom-right) with
  // a white diffuse colour. Their u and v run from 0 to 1, so the whole texture is spanned once.
  const TransformedVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0},
                                     {r, t, 0, 1, 0xFFFFFFFFu, 1, 0},
                                     {l, b, 0, 1, 0xFFFFFFFFu, 0, 1},
                                     {r, b, 0, 1, 0xFFFFFFFFu, 1, 1}};
  // An ASSERT in this void helper returns only from the helper, and the calling test goes on to
  // its own checks.
  ASSERT_EQ(device.SetTexture(0, texture), S_OK);
  ASSERT_EQ(device.SetFVF(kFvfTransformedTextured), S_OK);
  ASSERT_EQ(device.DrawPrimitiveUP(kPrimitiveTriangleStrip, 2, quad, sizeof(TransformedVertex)), S_OK);
}

// The calls every device answers alike: sizes, viewports, depth of the
// target, restore, refusals and the reset rule.
void CheckTargetRules(IDevice& device) {
  std::unique_ptr<IRenderTarget> target;
  // Zero width, zero height and one past kMaxTextureSize must each be refused, and the out pointer
  // must stay null after each refusal.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 8}, {8, 0}, {kMaxTextureSize + 1, 8}}) {
    EXPECT_EQ(device.CreateRenderTarget(w, h, target), kInvalidCall) << w << "x" << h;
    EXPECT_EQ(target, nullptr);
  }
  // The size 10 x 6 differs from the back buffer, so the viewport checks below show which surface
  // set the viewport.
  ASSERT_EQ(device.CreateRenderTarget(10, 6, target), S_OK);
  EXPECT_EQ(target->Width(), 10u);
  EXPECT_EQ(target->Height(), 6u);
  ASSERT_NE(target->Texture(), nullptr);

  ASSERT_EQ(device.SetRenderTarget(target.get()), S_OK);
  IRenderTarget* current = nullptr;
  ASSERT_EQ(device.GetRenderTarget(current), S_OK);
  EXPECT_EQ(current, target.get());
  Viewport viewport;
  ASSERT_EQ(device.GetViewport(viewport), S_OK);
  EXPECT_EQ(viewport.width, 10u);
  EXPECT_EQ(viewport.height, 6u);
  // Setting a target sets the viewport to the target's size, and a viewport one pixel wider than
  // the target is refused.
  EXPECT_EQ(device.SetViewport(Viewport{0, 0, 11, 6, 0, 1}), kInvalidCall);
  // A target has a depth buffer even when the back buffer has none.
  EXPECT_EQ(device.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0), S_OK);

  // Passing null goes back to the back buffer, and the viewport returns to its full width.
  ASSERT_EQ(device.SetRenderTarget(nullptr), S_OK);
  ASSERT_EQ(device.GetViewport(viewport), S_OK);
  EXPECT_EQ(viewport.width, kWidth);
  EXPECT_EQ(device.Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0), kInvalidCall);

  // Destroying the current target sends drawing back to the back buffer.
  ASSERT_EQ(device.SetRenderTarget(target.get()), S_OK);
  // Reset is refused while a target lives. Destroying the target while it is still set must clear
  // the current target and let Reset succeed.
  EXPECT_EQ(device.Reset(Parameters()), kInvalidCall);
  target.reset();
  ASSERT_EQ(device.GetRenderTarget(current), S_OK);
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(device.Reset(Parameters()), S_OK);
}

// Besides the shared rules, the recording device lets the test read pixels back, count live
// targets and inject creation failures.
TEST(RecordingRenderTargetTest, FollowsTheRulesAndKeepsClearsApart) {
  RecordingLog log;
  RecordingDevice device(log, Parameters());
  CheckTargetRules(device);
  // CheckTargetRules destroyed the only target it made, so none is counted.
  EXPECT_EQ(device.LiveRenderTargets(), 0u);

  std::unique_ptr<IRenderTarget> target;
  ASSERT_EQ(device.CreateRenderTarget(4, 2, target), S_OK);
  ASSERT_EQ(device.SetRenderTarget(target.get()), S_OK);
  ASSERT_EQ(device.Clear(0, nullptr, kClearTarget, 0xFF00FF00u, 1.0f, 0), S_OK);
  ASSERT_EQ(device.SetRenderTarget(nullptr), S_OK);
  Image colour;
  ASSERT_EQ(device.ReadRenderTarget(target.get(), colour), S_OK);
  EXPECT_EQ(colour.width, 4u);
  // (3, 1) is the bottom-right texel of the 4 x 2 target, so the clear covered all of it, and the
  // back buffer pixel read next is not green.
  EXPECT_EQ(colour.At(3, 1), 0xFF00FF00u);
  Image back;
  ASSERT_EQ(device.ReadBackBuffer(back), S_OK);
  EXPECT_EQ(back.At(0, 0), 0xFF000000u);

  RecordingLog otherLog;
  RecordingDevice other(otherLog, Parameters());
  // A target works only on the device that made it; a second device refuses to set it or read it.
  EXPECT_EQ(other.SetRenderTarget(target.get()), kInvalidCall);
  EXPECT_EQ(other.ReadRenderTarget(target.get(), colour), kInvalidCall);
  // The queued result answers the next CreateRenderTarget. The failure must leave the out pointer
  // null and the live count at 1, which is `target` alone.
  device.createRenderTargetResults.push_back(E_OUTOFMEMORY);
  std::unique_ptr<IRenderTarget> failed;
  EXPECT_EQ(device.CreateRenderTarget(4, 4, failed), E_OUTOFMEMORY);
  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(device.LiveRenderTargets(), 1u);
}

// Each test gets a real window and OpenGL device of the back buffer's size, created in SetUp
// through the driver.
class GlRenderTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.OpenWindow("targets", kWidth, kHeight));
    ASSERT_EQ(driver_.CreateDevice(window_.window(), kCreateSoftwareVertexProcessing, Parameters(), device_),
              S_OK);
  }
  void TearDown() override {
    // The device is released before the window it was created on is closed.
    device_.reset();
    window_.Close();
  }

  orv::test::GlWindow window_;
  GlDriver driver_;
  std::unique_ptr<IDevice> device_;
};

TEST_F(GlRenderTargetTest, FollowsTheRules) {
  CheckTargetRules(*device_);
}

TEST_F(GlRenderTargetTest, DrawingLandsInTheTargetAndItsTextureShowsIt) {
  std::unique_ptr<IRenderTarget> target;
  ASSERT_EQ(device_->CreateRenderTarget(8, 6, target), S_OK);
  // The back buffer is cleared to black first, so pixels outside the drawn texture can be told
  // apart from it.
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(target.get()), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget, 0xFF0000FFu, 1.0f, 0), S_OK);
  // Right and bottom are exclusive: {0, 0, 2, 3} covers x 0 to 1 and y 0 to 2, so (1, 2) is red
  // and (2, 0) keeps the blue.
  const Rect corner{0, 0, 2, 3};
  ASSERT_EQ(device_->Clear(1, &corner, kClearTarget, 0xFFFF0000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(nullptr), S_OK);

  Image colour;
  ASSERT_EQ(device_->ReadRenderTarget(target.get(), colour), S_OK);
  ASSERT_EQ(colour.width, 8u);
  EXPECT_EQ(colour.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(colour.At(1, 2), 0xFFFF0000u);
  EXPECT_EQ(colour.At(2, 0), 0xFF0000FFu);
  EXPECT_EQ(colour.At(7, 5), 0xFF0000FFu);

  // Drawn at (10, 4), the 8 x 6 texture covers pixels x 10 to 17 and y 4 to 9. The checks below
  // probe both edges and the pixels just outside them.
  DrawTextureAt(*device_, target->Texture(), 10, 4, 8, 6);
  Image back;
  ASSERT_EQ(device_->ReadBackBuffer(back), S_OK);
  EXPECT_EQ(back.At(9, 4), 0xFF000000u);
  EXPECT_EQ(back.At(10, 4), 0xFFFF0000u);  // the target's top-left stays top-left
  EXPECT_EQ(back.At(12, 4), 0xFF0000FFu);
  EXPECT_EQ(back.At(17, 9), 0xFF0000FFu);
  EXPECT_EQ(back.At(18, 9), 0xFF000000u);
}

}  // namespace
