// The render-to-texture control on the recording device: rendered by the
// plug-in manager's loop into a surface of its size while registered, shown
// by Draw only with a picture, surfaces gone before a device reset and made
// again after it, and its camera refusing values the projection cannot take.
#include "engine/ui/widgets/render_to_texture/render_to_texture.h"

#include <cmath>

#include "tests/engine/ui/widgets/render_3d/offscreen_fixture.h"

using namespace render3d_test;
using vui::CVLRenderToTexture;

namespace {

using RenderToTextureTest = OffscreenFixture;

// 32 by 16 gives a camera aspect of 2. A pass sets rt1 once, clears to 00000000, draws, and
// returns to the back buffer. Draw shows the picture as a sprite at (10,20).
TEST_F(RenderToTextureTest, TheLoopRendersTheModelIntoItsSurfaceWhileItIsRegistered) {
  CVLRenderToTexture* preview = Make<CVLRenderToTexture>("preview", 32, 16);
  preview->SetModel("Models\\box.mdx", false);
  preview->Model()->LoadAllLayouts();
  preview->StartRenderModel();
  // Starting a second time adds no second registration or surface: the count stays 1, with one
  // live target.
  preview->StartRenderModel();
  ASSERT_EQ(plugins_.RenderToTextureControls().count, 1);
  EXPECT_EQ(Device().LiveRenderTargets(), 1u);
  EXPECT_FLOAT_EQ(preview->Camera().aspect, 2.0f);
  EXPECT_EQ(preview->GetActionCount(), 2);

  const size_t from = log_.calls.size();
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_TRUE(preview->HasPicture());
  EXPECT_EQ(CountCalls("SetRenderTarget rt1", from), 1u);
  EXPECT_EQ(CountCalls("Clear 7 00000000", from), 1u);
  EXPECT_GE(CountCalls("DrawIndexedPrimitive", from), 1u);
  gfx::IRenderTarget* current = nullptr;
  Device().GetRenderTarget(current);
  EXPECT_EQ(current, nullptr);  // the back buffer again

  preview->Draw(painter_, 0.0f);
  ASSERT_FALSE(painter_.calls.empty());
  EXPECT_EQ(painter_.calls.back(), "sprite (0,0,32,16) at (10,20) color FFFFFFFF");

  // Stopping unregisters the control, frees its target and drops the picture.
  preview->StopRenderModel();
  EXPECT_EQ(plugins_.RenderToTextureControls().count, 0);
  EXPECT_EQ(Device().LiveRenderTargets(), 0u);
  EXPECT_FALSE(preview->HasPicture());
}

TEST_F(RenderToTextureTest, ShowsNothingWithoutABuiltModelOrWhenFadedOut) {
  CVLRenderToTexture* preview = Make<CVLRenderToTexture>("preview", 16, 16);
  preview->StartRenderModel();
  struct Case {
    const char* what;
    const char* file;
  };
  // With no model, or with a file that fails to load, the control has no picture, no actions and
  // nothing to draw.
  for (const Case& c : {Case{"no model", nullptr}, Case{"a file that does not load", "Models\\none.mdx"}}) {
    preview->SetModel(c.file, false);
    plugins_.RenderOffscreenControls(0.1f);
    EXPECT_FALSE(preview->HasPicture()) << c.what;
    EXPECT_EQ(preview->GetActionCount(), 0) << c.what;
    painter_.calls.clear();
    preview->Draw(painter_, 0.0f);
    EXPECT_TRUE(painter_.calls.empty()) << c.what;
  }

  // A model set while rendering shows nothing until it is built: the
  // previous picture is not shown in between.
  preview->SetModel("Models\\box.mdx", false);
  plugins_.RenderOffscreenControls(0.1f);
  ASSERT_TRUE(preview->HasPicture());
  // Passing true posts the load as a job, which drops the current picture at once. The picture
  // stays absent until every posted job has run and a pass renders again.
  preview->SetModel("Models\\box.mdx", true);  // posted: not built yet
  EXPECT_FALSE(preview->HasPicture());
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_FALSE(preview->HasPicture());
  while (!host_.jobs.empty()) host_.RunNextJob();
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_TRUE(preview->HasPicture());

  // Faded to 0 (inside a frame, which gives it its drawing alpha) it still
  // renders but is not drawn.
  auto* frame = Make<vui::CVLFrame>("frame", 64, 48);
  frame->AddChild(preview);
  preview->PrepareResources(&resources_);
  painter_.calls.clear();
  preview->Draw(painter_, 0.0f);
  EXPECT_EQ(painter_.calls.size(), 1u);
  preview->SetAlpha(0.0f);
  painter_.calls.clear();
  preview->Draw(painter_, 0.0f);
  EXPECT_TRUE(painter_.calls.empty());
  EXPECT_TRUE(preview->HasPicture());
}

TEST_F(RenderToTextureTest, SurfacesGoBeforeADeviceResetAndComeBackAtTheNewSize) {
  CVLRenderToTexture* a = Make<CVLRenderToTexture>("a", 16, 8);
  CVLRenderToTexture* b = Make<CVLRenderToTexture>("b", 8, 8);
  a->SetModel("Models\\box.mdx", false);
  a->StartRenderModel();
  b->StartRenderModel();
  plugins_.RenderOffscreenControls(0.1f);
  ASSERT_TRUE(a->HasPicture());
  gfx::PresentParameters p = device_->GetPresentParameters();
  // Reset is refused while the controls' targets are still live.
  EXPECT_EQ(device_->Reset(p), gfx::kInvalidCall);

  // Both surfaces are freed, with or without a model.
  plugins_.OnLostDevice();
  EXPECT_EQ(Device().LiveRenderTargets(), 0u);
  EXPECT_FALSE(a->Surface().HasTarget());
  ASSERT_EQ(device_->Reset(p), S_OK);
  a->SetSize(20, 10, false, false);  // a changed size keeps its old surface until made again
  plugins_.OnResetDevice();
  // Both surfaces are made again, and a's uses its new 20 by 10 size.
  EXPECT_EQ(Device().LiveRenderTargets(), 2u);
  ASSERT_TRUE(a->Surface().HasTarget());
  EXPECT_EQ(a->Surface().Target()->Width(), 20u);
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_TRUE(a->HasPicture());
  EXPECT_FALSE(b->HasPicture());  // no model
}

// A control squeezed to nothing by its layout.
class Squeezable : public CVLRenderToTexture {
 public:
  using CVLRenderToTexture::CVLRenderToTexture;
  // The rect runs from 10 to 26 across and from 20 to 20 down: 16 wide, 0 high.
  void Squeeze() { SetWindowRect({10, 20, 26, 20}); }
};

// A zero-high control gets no target, and CreateRenderTargets returns kInvalidCall. The camera
// aspect falls back to 1, as ControlAspect does for any zero or negative side.
TEST_F(RenderToTextureTest, EmptyOrFailedSurfacesLeaveNothingHalfMade) {
  Squeezable* flat = Make<Squeezable>("flat", 16, 16);
  flat->SetModel("Models\\box.mdx", false);
  flat->Squeeze();
  flat->StartRenderModel();
  EXPECT_FALSE(flat->Surface().HasTarget());
  EXPECT_EQ(flat->CreateRenderTargets(*device_), gfx::kInvalidCall);
  flat->PrepareResources(&resources_);
  EXPECT_EQ(flat->Camera().aspect, 1.0f);
  EXPECT_EQ(vui::ControlAspect(16, 0), 1.0f);
  EXPECT_EQ(vui::ControlAspect(-4, 8), 1.0f);

  CVLRenderToTexture* failing = Make<CVLRenderToTexture>("failing", 16, 16);
  failing->SetModel("Models\\box.mdx", false);
  // Queues E_OUTOFMEMORY as the result of the next target creation.
  Device().createRenderTargetResults.push_back(E_OUTOFMEMORY);
  failing->StartRenderModel();
  // The failed creation leaves the control rendering but without a target. A later
  // CreateRenderTargets that succeeds lets the next pass draw.
  EXPECT_TRUE(failing->IsRendering());
  EXPECT_FALSE(failing->Surface().HasTarget());
  EXPECT_EQ(Device().LiveRenderTargets(), 0u);
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_FALSE(flat->HasPicture());
  EXPECT_FALSE(failing->HasPicture());
  EXPECT_EQ(failing->CreateRenderTargets(*device_), S_OK);
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_TRUE(failing->HasPicture());
}

// Accepted params read back unchanged. Each refused set leaves the earlier far of 500 and the
// earlier offset in place.
TEST_F(RenderToTextureTest, TheCameraTakesOnlyValuesItsProjectionCanUse) {
  CVLRenderToTexture* preview = Make<CVLRenderToTexture>("preview", 16, 16);
  vui::ControlCameraParams set{{0, 5, 0}, {0, 2, -30}, 500.0f};
  ASSERT_TRUE(preview->SetCameraParams(set));
  vui::ControlCameraParams got = preview->GetCameraParams();
  EXPECT_EQ(got.focus, set.focus);
  EXPECT_EQ(got.offset, set.offset);
  EXPECT_EQ(got.farDistance, 500.0f);

  struct Case {
    const char* what;
    vui::ControlCameraParams params;
  };
  const Case refused[] = {
      {"far at near", {{0, 0, 0}, {0, 0, -25}, 8.0f}},
      {"far below near", {{0, 0, 0}, {0, 0, -25}, -100.0f}},
      {"NaN focus", {{NAN, 0, 0}, {0, 0, -25}, 100.0f}},
      {"infinite offset", {{0, 0, 0}, {0, INFINITY, -25}, 100.0f}},
      {"zero offset", {{0, 0, 0}, {0, 0, 0}, 100.0f}},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(preview->SetCameraParams(c.params)) << c.what;
    EXPECT_EQ(preview->GetCameraParams().farDistance, 500.0f) << c.what;
    EXPECT_EQ(preview->GetCameraParams().offset, set.offset) << c.what;
  }
  // Fields of view of 0, negative, pi and above, or NaN are refused; 1 is accepted.
  for (float fov : {0.0f, -1.0f, 3.1415927f, 4.0f, NAN}) {
    EXPECT_FALSE(vui::SetControlFieldOfView(preview->Camera(), fov)) << fov;
  }
  EXPECT_TRUE(vui::SetControlFieldOfView(preview->Camera(), 1.0f));

  // Turning the camera while rendering; the view stays finite.
  preview->SetModel("Models\\box.mdx", false);
  preview->StartRenderModel();
  // The NaN call is ignored, so the yaw speed stays 1: after 0.5 s the yaw is 0.5.
  preview->SetCameraTurnSpeeds(1.0f, 0.0f);
  preview->SetCameraTurnSpeeds(NAN, 1.0f);  // ignored
  plugins_.RenderOffscreenControls(0.5f);
  EXPECT_FLOAT_EQ(preview->Camera().Yaw(), 0.5f);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_TRUE(std::isfinite(preview->Camera().View().m[r][c]));
      EXPECT_TRUE(std::isfinite(preview->Camera().Projection().m[r][c]));
    }
  }
  // Reset brings the yaw back to 0.
  preview->ResetCamera();
  EXPECT_EQ(preview->Camera().Yaw(), 0.0f);
}

// Destroying a rendering control unregisters it and frees its target, so the following pass runs
// with no control.
TEST_F(RenderToTextureTest, AFreedControlLeavesTheLoop) {
  CVLRenderToTexture* preview = Make<CVLRenderToTexture>("preview", 16, 16);
  preview->SetModel("Models\\box.mdx", false);
  preview->StartRenderModel();
  plugins_.UiHost().Destroy(preview);
  EXPECT_EQ(plugins_.RenderToTextureControls().count, 0);
  EXPECT_EQ(Device().LiveRenderTargets(), 0u);
  plugins_.RenderOffscreenControls(0.1f);
}

}  // namespace
