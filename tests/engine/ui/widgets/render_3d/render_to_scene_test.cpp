// The render-to-scene control on the recording device: notices in model
// order with the move before the turn, hidden models still advancing,
// handlers that clear the scene, delete models, stop the rendering or free
// the control in the middle of the pass, the lights as the device receives
// them, and the model and light operations' refusals.
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui/widgets/render_3d/offscreen_fixture.h"

using namespace render3d_test;
using vui::CVLRenderToScene;

namespace {

// The fixture logs every custom notice as "window:arg,arg,..." and can run onNotice from inside
// the handler, so a test can act in the middle of a rendering pass.
class RenderToSceneTest : public OffscreenFixture {
 protected:
  // The base fixture is set up first, before the hook is installed on plugins_.
  void SetUp() override {
    OffscreenFixture::SetUp();
    // The "oncustom" notices as a handler sees them; the handler may act.
    plugins_.SetWindowEventHook([this](vui::CVLWnd& window, int32_t event, const vui::WindowEventArgs& args) {
      // Only custom events are logged; every other window event is ignored.
      if (event != vui::kEventCustom) return;
      std::string line = window.Name();
      // The first argument follows ":" and the rest follow ",". For example, the arguments
      // stop_moving, b, an empty text, 0 and 0 give "scene:stop_moving,b,,0,0".
      for (int i = 0; i < args.count; ++i) {
        const vui::WindowEventArg& a = args.values[i];
        line += i == 0 ? ":" : ",";
        if (a.kind == vui::WindowEventArg::kText) line += a.text != nullptr ? a.text : "(none)";
        if (a.kind == vui::WindowEventArg::kInt) line += std::to_string(a.integer);
        // Numbers are truncated to an int, so 1.9 is logged as "1".
        if (a.kind == vui::WindowEventArg::kNumber) line += std::to_string(static_cast<int>(a.number));
      }
      notices.push_back(line);
      // The line is pushed before onNotice runs, so a notice still counts when its handler then
      // deletes models or frees the window.
      if (onNotice) onNotice(window);
    });
  }

  // Makes a 40 by 30 control and starts rendering it, so the offscreen pass renders it.
  CVLRenderToScene* Scene(const char* name = "scene") {
    CVLRenderToScene* scene = Make<CVLRenderToScene>(name, 40, 30);
    scene->StartRender();
    return scene;
  }
  // Returns false whenever AddModel refuses, for example a duplicate name.
  static bool Add(CVLRenderToScene* scene, const char* name) {
    return scene->AddModel(name, "Models\\box.mdx", {0, 0, 0}, {0, 0, 0}, false);
  }

  std::vector<std::string> notices;
  std::function<void(vui::CVLWnd&)> onNotice;
};

// Model b moves 2 units in 0.5 s and ends in the first 0.5 s frame. Model a moves 10 units and
// turns 1 in 1 s, so it ends both in the second frame, with its move notice before its turn
// notice.
TEST_F(RenderToSceneTest, NoticesComeInModelOrderWithTheMoveBeforeTheTurnAndHiddenModelsAdvance) {
  CVLRenderToScene* scene = Scene();
  ASSERT_TRUE(Add(scene, "a"));
  ASSERT_TRUE(Add(scene, "b"));
  scene->FindModel("a")->StartMove(10.0f, 1.0f);
  scene->FindModel("a")->StartTurn(0.0f, 1.0f, 0.0f, 1.0f);
  vui::CVLUIModel* hidden = scene->FindModel("b");
  // Model b is hidden but still steps: after 0.5 s it stands at z 2, its full distance.
  hidden->visible = false;
  hidden->StartMove(2.0f, 0.5f);

  // Both play their looping "stand" (1 s), which tells its end each time
  // round; only the moves and turns are looked at here.
  auto stops = [&] {
    std::vector<std::string> out;
    for (const std::string& n : notices) {
      if (n.find(":stop_") != std::string::npos) out.push_back(n);
    }
    return out;
  };
  plugins_.RenderOffscreenControls(0.5f);
  EXPECT_EQ(stops(), (std::vector<std::string>{"scene:stop_moving,b,,0,0"}));
  EXPECT_NEAR(hidden->Position().z, 2.0f, 1e-5f);
  EXPECT_TRUE(scene->HasPicture());
  plugins_.RenderOffscreenControls(0.5f);
  EXPECT_EQ(stops(), (std::vector<std::string>{"scene:stop_moving,b,,0,0", "scene:stop_moving,a,,0,0",
                                               "scene:stop_rotating,a,,0,0"}));
  // A third frame adds no stop notices, because a move or turn that has ended is not reported
  // again.
  plugins_.RenderOffscreenControls(0.5f);
  EXPECT_EQ(stops().size(), 3u);

  // A one-shot action tells its end with its name and index.
  vui::CVLUIModel* a = scene->FindModel("a");
  ASSERT_EQ(a->PlayActionByName("wave", 0, 0), S_OK);
  // Deleting b removes its looping-stand notices, so after the clear the only notice in the frame
  // is a's end of "wave".
  ASSERT_TRUE(scene->DeleteModel("b"));
  notices.clear();
  plugins_.RenderOffscreenControls(0.6f);
  EXPECT_EQ(notices, (std::vector<std::string>{"scene:action_end,a,wave,1,0"}));
}

// Both models' moves and m1's turn end in the single 0.5 s frame, so three notices are possible.
// noticesRaised is how many remain after the first handler acts. Deleting m1 drops its turn notice
// (2 remain). Clearing the models or freeing the control leaves only the first (1). Stopping the
// rendering or losing the surface keeps all 3 but draws nothing.
TEST_F(RenderToSceneTest, HandlersMayClearDeleteStopOrFreeInTheMiddleOfThePass) {
  struct Case {
    const char* what;
    std::function<void(CVLRenderToScene*)> act;
    size_t noticesRaised;
    bool drawn;
  };
  const Case cases[] = {
      {"clear the models", [](CVLRenderToScene* s) { s->ClearModels(); }, 1, true},
      {"delete the second model", [](CVLRenderToScene* s) { s->DeleteModel("m2"); }, 2, true},
      {"delete itself", [](CVLRenderToScene* s) { s->DeleteModel("m1"); }, 2, true},
      {"stop the rendering", [](CVLRenderToScene* s) { s->StopRender(); }, 3, false},
      {"lose the surface", [](CVLRenderToScene* s) { s->ReleaseRenderTargets(); }, 3, false},
      {"free the control", [this](CVLRenderToScene* s) { plugins_.UiHost().Destroy(s); }, 1, false},
  };
  // A fresh name for each round keeps the cases' controls apart.
  int round = 0;
  for (const Case& c : cases) {
    const std::string name = "scene" + std::to_string(++round);
    CVLRenderToScene* scene = Scene(name.c_str());
    // m1 ends a move and a turn, m2 a move, in the same frame.
    for (const char* m : {"m1", "m2"}) {
      ASSERT_TRUE(Add(scene, m));
      // A 1-unit move over 0.1 s ends inside the 0.5 s frame.
      scene->FindModel(m)->StartMove(1.0f, 0.1f);
    }
    scene->FindModel("m1")->StartTurn(0.0f, 1.0f, 0.0f, 0.1f);
    notices.clear();
    bool acted = false;
    onNotice = [&](vui::CVLWnd&) {
      // The action runs once, on the first notice; later notices are only counted.
      if (acted) return;
      acted = true;
      c.act(scene);
    };
    // Marks the call log so that only this pass's device calls are counted.
    const size_t from = log_.calls.size();
    const uint32_t liveBefore = Device().LiveRenderTargets();
    plugins_.RenderOffscreenControls(0.5f);
    // Cleared before the loop moves on, because the lambda holds references to the loop's acted
    // and c.
    onNotice = nullptr;
    EXPECT_EQ(notices.size(), c.noticesRaised) << c.what;
    EXPECT_EQ(CountCalls("BeginScene", from) > 0, c.drawn) << c.what;
    // Whatever the handler did, the device ends the pass with the back buffer (null) as its target
    // again.
    gfx::IRenderTarget* current = nullptr;
    Device().GetRenderTarget(current);
    EXPECT_EQ(current, nullptr) << c.what;
    // Each case that draws nothing frees exactly one surface.
    if (!c.drawn) {
      EXPECT_EQ(Device().LiveRenderTargets(), liveBefore - 1) << c.what;
    }
    // The control is cleaned up only if it still exists; the "free the control" case has already
    // destroyed it.
    if (plugins_.UiHost().IsLive(scene)) {
      scene->StopRender();
      plugins_.UiHost().Destroy(scene);
    }
    // Each case must leave no render-to-scene control registered with the plug-in manager.
    EXPECT_EQ(plugins_.RenderToSceneControls().count, 0) << c.what;
  }
}

// Light 1 is disabled, so enabled lights 0 and 2 are packed into device slots 0 and 1. Slots 2 to
// 7 are switched off. After the lit models, slots 0 and 1 are switched off again.
TEST_F(RenderToSceneTest, EnabledLightsBecomeDeviceLightsAroundTheLitModels) {
  CVLRenderToScene* scene = Scene();
  scene->lighting = true;
  ASSERT_TRUE(Add(scene, "lit"));
  // A model added while the scene's lighting is on is marked lit.
  EXPECT_TRUE(scene->FindModel("lit")->lit);
  // Each add returns the new light's index, counting up from 0.
  EXPECT_EQ(scene->AddDirectionalLight({0, -1, 0}), 0);
  EXPECT_EQ(scene->AddPointLight({5, 5, 5}), 1);
  EXPECT_EQ(scene->AddDirectionalLight({1, 0, 0}), 2);
  scene->Light(1)->enabled = false;

  auto lightCalls = [&](size_t from) {
    std::vector<std::string> out;
    // Up to the end of the offscreen scene (the device's states are put
    // back after it).
    for (size_t i = from; i < log_.calls.size() && log_.calls[i] != "EndScene"; ++i) {
      const std::string& line = log_.calls[i];
      // rfind with position 0 is a prefix test.
      if (line.rfind("SetLight", 0) == 0 || line.rfind("LightEnable", 0) == 0 || line == "SetMaterial" ||
          line == "SetRenderState 137 1")
        out.push_back(line);
    }
    return out;
  };
  size_t from = log_.calls.size();
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_EQ(lightCalls(from),
            (std::vector<std::string>{
                "SetLight 0 3", "LightEnable 0 1", "SetLight 1 3", "LightEnable 1 1", "LightEnable 2 0",
                "LightEnable 3 0", "LightEnable 4 0", "LightEnable 5 0", "LightEnable 6 0", "LightEnable 7 0",
                "SetRenderState 137 1", "SetMaterial", "LightEnable 0 0", "LightEnable 1 0"}));
  // The material is read back from the device after the pass.
  gfx::Material material;
  device_->GetMaterial(material);
  EXPECT_EQ(material.power, 30.0f);
  EXPECT_EQ(material.diffuse, (gfx::ColorValue{0.7f, 0.7f, 0.7f, 1.0f}));

  // Every light off: the lit model is still drawn, without lighting.
  scene->Light(0)->enabled = false;
  scene->Light(2)->enabled = false;
  from = log_.calls.size();
  plugins_.RenderOffscreenControls(0.1f);
  const std::vector<std::string> calls = lightCalls(from);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetRenderState 137 1"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetMaterial"), 0);
  EXPECT_TRUE(scene->HasPicture());
}

// The add call stores the direction as given. SetLightDirection normalizes it: (3,0,4) has length
// 5, giving (0.6,0,0.8). A zero or NaN direction, a bad index and an infinite direction on add are
// all ignored or refused.
TEST_F(RenderToSceneTest, LightOperationsIgnoreBadIndicesAndDirectionsWithoutLength) {
  CVLRenderToScene* scene = Scene();
  ASSERT_EQ(scene->AddDirectionalLight({0, 0, 2}), 0);
  ASSERT_EQ(scene->AddPointLight({1, 2, 3}), 1);
  EXPECT_EQ(scene->Light(0)->light.direction, (gfx::Vector3f{0, 0, 2}));  // as given
  // Point lights start with range 1000 and attenuation1 0.002.
  EXPECT_EQ(scene->Light(1)->light.range, 1000.0f);
  EXPECT_EQ(scene->Light(1)->light.attenuation1, 0.002f);
  scene->SetLightDirection(0, {3, 0, 4});
  EXPECT_EQ(scene->Light(0)->light.direction, (gfx::Vector3f{0.6f, 0, 0.8f}));
  scene->SetLightDirection(0, {0, 0, 0});
  scene->SetLightDirection(0, {NAN, 1, 0});
  EXPECT_EQ(scene->Light(0)->light.direction, (gfx::Vector3f{0.6f, 0, 0.8f}));
  // A direction that is not finite is refused, and -1 is returned in place of an index.
  EXPECT_EQ(scene->AddDirectionalLight({INFINITY, 0, 0}), -1);
  scene->SetLightDirection(7, {1, 0, 0});
  scene->DeleteLight(7);
  scene->DeleteLight(-1);
  // Only indices 0 and 1 exist, so index 2 gives null.
  EXPECT_EQ(scene->Light(2), nullptr);
  scene->DeleteLight(0);
  ASSERT_EQ(scene->LightCount(), 1u);
  EXPECT_EQ(scene->Light(0)->light.type, gfx::kLightPoint);  // later lights move down
}

// Names are case-sensitive and may be up to 64 characters long. A 65-character name, a file that
// does not load, and a null name or file are each refused, which leaves Chair, chair and the
// 64-character name: three models.
TEST_F(RenderToSceneTest, ModelsAreKeyedByExactNamesOfAtMostSixtyFourCharacters) {
  CVLRenderToScene* scene = Scene();
  EXPECT_TRUE(Add(scene, "Chair"));
  EXPECT_FALSE(Add(scene, "Chair"));
  EXPECT_TRUE(Add(scene, "chair"));
  const std::string longest(64, 'n');
  EXPECT_TRUE(Add(scene, longest.c_str()));
  EXPECT_FALSE(Add(scene, (longest + "n").c_str()));
  EXPECT_FALSE(scene->AddModel("x", "Models\\none.mdx", {}, {}, false));
  EXPECT_FALSE(scene->AddModel(nullptr, "Models\\box.mdx", {}, {}, false));
  EXPECT_FALSE(scene->AddModel("y", nullptr, {}, {}, false));
  EXPECT_EQ(scene->ModelCount(), 3u);

  // A facing without length keeps the one the model has.
  EXPECT_FALSE(scene->SetModelDirection("Chair", {0, 0, 0}));
  EXPECT_FALSE(scene->SetModelDirection("Chair", {NAN, 0, 1}));
  EXPECT_FALSE(scene->SetModelDirection("nobody", {1, 0, 0}));
  EXPECT_EQ(scene->FindModel("Chair")->Facing(), (Vector3{0, 0, 1}));
  EXPECT_TRUE(scene->SetModelDirection("Chair", {2, 0, 0}));
  EXPECT_EQ(scene->FindModel("Chair")->Facing(), (Vector3{1, 0, 0}));

  // Mirrored in the ground plane: the root matrix turns y over.
  vui::CVLUIModel* chair = scene->FindModel("Chair");
  chair->SetPosition({0, 5, 0});
  chair->SetReflect(true);  // before the build
  // A zero-time step builds the model. With the model at y 5, the mirrored root matrix puts it at
  // y -5 with its y axis flipped.
  chair->Step(0.0f, Matrix{});
  ASSERT_TRUE(chair->IsReady());
  EXPECT_NEAR(chair->BoneMatrices().at(0).m[3][1], -5.0f, 1e-5f);
  EXPECT_NEAR(chair->BoneMatrices().at(0).m[1][1], -1.0f, 1e-5f);

  // Only the lowercase model is deleted; a second delete of the same name finds nothing.
  EXPECT_TRUE(scene->DeleteModel("chair"));
  EXPECT_FALSE(scene->DeleteModel("chair"));
  scene->ClearModels();
  EXPECT_EQ(scene->ModelCount(), 0u);
}

// Setting 0xFF123456 drops the top byte, so the pass clears with 00123456.
TEST_F(RenderToSceneTest, TheBackgroundKeepsItsLowBytesAndThePictureLiesUnderTheChildren) {
  CVLRenderToScene* scene = Scene();
  scene->SetBackgroundColor(0xFF123456u);
  EXPECT_EQ(scene->BackgroundColor(), 0x123456u);
  const size_t from = log_.calls.size();
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_EQ(CountCalls("Clear 7 00123456", from), 1u);
  EXPECT_TRUE(scene->HasPicture());

  auto* child = new vui::testing::TextWindow(&plugins_.UiHost());
  child->SetName("label");
  child->SetTextA("hi", false);
  scene->AddChild(child);
  // The control is opened and given resources, then drawn directly.
  scene->SetClosed(false);
  scene->PrepareResources(&resources_);
  painter_.calls.clear();
  scene->Draw(painter_, 0.0f);
  ASSERT_FALSE(painter_.calls.empty());
  // The first painter call is the picture sprite covering the whole 40 by 30 control at (10,20),
  // so the picture is drawn before the child label.
  EXPECT_EQ(painter_.calls.front(), "sprite (0,0,40,30) at (10,20) color FFFFFFFF");
}

}  // namespace

namespace {

// Losing the device frees the surface, and a pass while it is lost leaves no picture. After a
// successful Reset, OnResetDevice makes one surface again and the next pass renders.
TEST_F(RenderToSceneTest, ItsSurfaceGoesBeforeADeviceResetAndComesBackAfter) {
  CVLRenderToScene* scene = Scene();
  ASSERT_TRUE(Add(scene, "a"));
  plugins_.RenderOffscreenControls(0.1f);
  ASSERT_TRUE(scene->HasPicture());
  plugins_.OnLostDevice();
  EXPECT_EQ(Device().LiveRenderTargets(), 0u);
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_FALSE(scene->HasPicture());
  ASSERT_EQ(device_->Reset(device_->GetPresentParameters()), S_OK);
  plugins_.OnResetDevice();
  EXPECT_EQ(Device().LiveRenderTargets(), 1u);
  plugins_.RenderOffscreenControls(0.1f);
  EXPECT_TRUE(scene->HasPicture());
}

}  // namespace
