// The offscreen surface of 3D controls on the recording device: it follows
// the control's size, refuses empty sizes, lets the device reset once
// released and is made anew afterwards, and rendering into it leaves the
// device's own target and viewport as they were.
#include "engine/ui/offscreen/offscreen_target.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/recording_device.h"

using namespace platform::gfx;

namespace {

// The back buffer is 40 by 30.
PresentParameters Parameters() {
  PresentParameters p;
  p.backBufferWidth = 40;
  p.backBufferHeight = 30;
  return p;
}

// rfind at position 0 is a prefix test, so this counts log lines that start with
// "CreateRenderTarget".
size_t CountCreations(const RecordingLog& log) {
  return static_cast<size_t>(std::count_if(log.calls.begin(), log.calls.end(), [](const std::string& line) {
    return line.rfind("CreateRenderTarget", 0) == 0;
  }));
}

// Aspect is width over height: 1 with no target, 16/8 = 2 after the first Prepare. The same size
// again makes no new target, while a new size replaces it and leaves one live target.
TEST(OffscreenTarget, FollowsTheSizeAndRefusesEmptyOnes) {
  RecordingLog log;
  RecordingDevice device(log, Parameters());
  UI::CVLOffscreenTarget surface;
  EXPECT_FLOAT_EQ(surface.Aspect(), 1.0f);
  ASSERT_EQ(surface.Prepare(device, 16, 8), S_OK);
  ASSERT_EQ(surface.Prepare(device, 16, 8), S_OK);
  EXPECT_EQ(CountCreations(log), 1u);
  EXPECT_FLOAT_EQ(surface.Aspect(), 2.0f);
  ASSERT_EQ(surface.Prepare(device, 10, 20), S_OK);
  EXPECT_EQ(CountCreations(log), 2u);
  EXPECT_EQ(surface.Target()->Width(), 10u);
  EXPECT_EQ(device.LiveRenderTargets(), 1u);

  // Any zero side gives kInvalidCall, frees the current target, resets Aspect to 1 and makes Begin
  // refuse.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 20}, {10, 0}, {0, 0}}) {
    EXPECT_EQ(surface.Prepare(device, w, h), kInvalidCall) << w << "x" << h;
    EXPECT_FALSE(surface.HasTarget());
    EXPECT_EQ(surface.Texture(), nullptr);
    EXPECT_FLOAT_EQ(surface.Aspect(), 1.0f);
    EXPECT_EQ(surface.Begin(device), kInvalidCall);
  }
  EXPECT_EQ(device.LiveRenderTargets(), 0u);

  // A failure queued for CreateRenderTarget is returned unchanged and leaves no target.
  device.createRenderTargetResults.push_back(E_OUTOFMEMORY);
  EXPECT_EQ(surface.Prepare(device, 4, 4), E_OUTOFMEMORY);
  EXPECT_FALSE(surface.HasTarget());
}

// Surfaces nest, and a second Begin on one already begun is refused. Ending the inner surface
// brings back the outer target; ending the outer one brings back null and the viewport set before.
TEST(OffscreenTarget, RenderingKeepsTheDevicesTargetAndViewport) {
  RecordingLog log;
  RecordingDevice device(log, Parameters());
  UI::CVLOffscreenTarget outer;
  UI::CVLOffscreenTarget inner;
  ASSERT_EQ(outer.Prepare(device, 8, 8), S_OK);
  ASSERT_EQ(inner.Prepare(device, 4, 2), S_OK);
  const Viewport custom{5, 6, 20, 10, 0.0f, 1.0f};
  ASSERT_EQ(device.SetViewport(custom), S_OK);

  ASSERT_EQ(outer.Begin(device), S_OK);
  EXPECT_EQ(outer.Begin(device), kInvalidCall);
  ASSERT_EQ(device.Clear(0, nullptr, kClearTarget, 0xFF0000FFu, 1.0f, 0), S_OK);
  ASSERT_EQ(inner.Begin(device), S_OK);
  ASSERT_EQ(device.Clear(0, nullptr, kClearTarget, 0xFF00FF00u, 1.0f, 0), S_OK);
  inner.End(device);
  IRenderTarget* current = nullptr;
  device.GetRenderTarget(current);
  EXPECT_EQ(current, outer.Target());
  outer.End(device);
  device.GetRenderTarget(current);
  EXPECT_EQ(current, nullptr);
  Viewport viewport;
  device.GetViewport(viewport);
  EXPECT_EQ(viewport.x, 5u);
  EXPECT_EQ(viewport.width, 20u);

  Image image;
  // Each clear reached only the surface current at that moment. The back buffer got neither
  // colour.
  ASSERT_EQ(device.ReadRenderTarget(outer.Target(), image), S_OK);
  EXPECT_EQ(image.At(7, 7), 0xFF0000FFu);
  ASSERT_EQ(device.ReadRenderTarget(inner.Target(), image), S_OK);
  EXPECT_EQ(image.At(3, 1), 0xFF00FF00u);
  ASSERT_EQ(device.ReadBackBuffer(image), S_OK);
  EXPECT_EQ(image.At(10, 10), 0xFF000000u);
}

// A surface let go of while drawn into, or while a pass that keeps it as
// the device's target runs, stays alive until that use ends.
TEST(OffscreenTarget, LetGoWhileInUseItIsFreedWhenTheUseEnds) {
  // Release during Begin drops the surface's hold at once, but the device's target lives until
  // End.
  RecordingLog log;
  RecordingDevice device(log, Parameters());
  UI::CVLOffscreenTarget surface;
  ASSERT_EQ(surface.Prepare(device, 8, 8), S_OK);
  ASSERT_EQ(surface.Begin(device), S_OK);
  surface.Release();
  EXPECT_FALSE(surface.HasTarget());
  EXPECT_EQ(device.LiveRenderTargets(), 1u);
  surface.End(device);
  EXPECT_EQ(device.LiveRenderTargets(), 0u);

  UI::CVLOffscreenTarget kept;
  ASSERT_EQ(kept.Prepare(device, 4, 4), S_OK);
  // Here the target is set on the device directly, without Begin.
  ASSERT_EQ(device.SetRenderTarget(kept.Target()), S_OK);
  {
    // Passes nest: a release inside them is counted by both the inner and outer pass and put off
    // until the outer pass ends.
    UI::CVLOffscreenPass outer(device);
    {
      UI::CVLOffscreenPass inner(device);
      kept.Release();
      EXPECT_EQ(inner.DeferredCount(), 1u);
    }
    EXPECT_EQ(outer.DeferredCount(), 1u);
    EXPECT_EQ(device.LiveRenderTargets(), 1u);
    // Made again during the pass: a new target, the old one still waiting.
    ASSERT_EQ(kept.Prepare(device, 4, 4), S_OK);
    EXPECT_EQ(device.LiveRenderTargets(), 2u);
  }
  // Ending the outer pass frees the waiting target, and the device's target is null again.
  EXPECT_EQ(device.LiveRenderTargets(), 1u);
  IRenderTarget* current = nullptr;
  device.GetRenderTarget(current);
  EXPECT_EQ(current, nullptr);  // the kept target went back, then went
  kept.Release();
  EXPECT_EQ(device.LiveRenderTargets(), 0u);
}

// Reset is refused while a surface holds a target. After Release it succeeds, and the next Prepare
// makes a fresh target, the second creation.
TEST(OffscreenTarget, IsMadeAnewAfterADeviceReset) {
  RecordingLog log;
  RecordingDevice device(log, Parameters());
  UI::CVLOffscreenTarget surface;
  ASSERT_EQ(surface.Prepare(device, 8, 8), S_OK);
  EXPECT_EQ(device.Reset(Parameters()), kInvalidCall);
  surface.Release();
  ASSERT_EQ(device.Reset(Parameters()), S_OK);
  EXPECT_FALSE(surface.HasTarget());
  ASSERT_EQ(surface.Prepare(device, 8, 8), S_OK);
  EXPECT_EQ(CountCreations(log), 2u);
  EXPECT_TRUE(surface.HasTarget());
}

}  // namespace
