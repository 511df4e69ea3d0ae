// The render-to-texture and render-to-scene methods from scripts: the class
// check, defaults and refusals of the model, light, camera and colour rows,
// and "oncustom" handlers that clear the scene or free the control while the
// render loop raises them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resource/res_manager.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/ui/widgets/render_to_scene/render_to_scene.h"
#include "engine/ui/widgets/render_to_texture/render_to_texture.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/model/instance/color_texture.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/engine/script/bindings/common_methods_fixture.h"
#include "tests/engine/ui/widgets/render_3d/device_resources.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

namespace {

using namespace VL3D;
namespace gfx = platform::gfx;
namespace vui = VL3D::UI;

using render3d_test::DeviceResources;
using render3d_test::kBox;

// The fixture builds a recording device and writes a box model into the fake host's files. It then
// makes two 32 by 24 widgets, which scripts reach as the globals S (render to scene) and P (render
// to texture).
class RenderMethodsTest : public orv_test::CommonMethodsTest {
 protected:
  void SetUp() override {
    CommonMethodsTest::SetUp();
    gfx::PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 64;
    ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, device_), S_OK);
    // The factories read device_ when they are called rather than capturing its value, so every
    // model and texture they make uses the device that SetUp created.
    models_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return device_.get(); }); });
    models_.SetTextureFactory(
        [this](int32_t) { return new model_test::ColorTexture([this] { return device_.get(); }); });
    Qmx::ModelData model;
    std::string error;
    // kBox is parsed and written out as model bytes under the program folder; scripts name it
    // 'Models\\\\box.mdx', which Lua turns into the single-backslash key stored here.
    ASSERT_TRUE(ModelBuilder::ParseDescription(kBox, model, error)) << error;
    const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(model);
    host_.files[host_.programFolder + "Models\\box.mdx"] = std::string(bytes.begin(), bytes.end());
    loads_.device = device_.get();
    loads_.manager = &models_;
    // No painter is given, only the resources that load models on the device.
    manager.SetUiDrawing(nullptr, &loads_);
    scene = static_cast<vui::CVLRenderToScene*>(MakeWidget("S", "rendertoscene"));
    preview = static_cast<vui::CVLRenderToTexture*>(MakeWidget("P", "rendertotexture"));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(preview, nullptr);
    for (vui::CVLWnd* w : {static_cast<vui::CVLWnd*>(scene), static_cast<vui::CVLWnd*>(preview)}) {
      w->SetPosition(0, 0, false, false);
      w->SetSize(32, 24, false, false);
    }
  }
  void TearDown() override {
    // The base teardown runs first, then ResetUI destroys whatever windows are left, and finally
    // the host's pending jobs are dropped.
    CommonMethodsTest::TearDown();
    manager.ResetUI();
    host_.DropJobs();
  }

  // Members are built in declaration order: driver_ takes log_ and models_ takes &host_, so each
  // of these must stay below what it uses.
  gfx::RecordingLog log_;
  gfx::RecordingDriver driver_{log_};
  std::unique_ptr<gfx::IDevice> device_;
  VL3D::testing::FakeHost host_;
  CVLResManager models_{&host_};
  DeviceResources loads_;
  vui::CVLRenderToScene* scene = nullptr;
  vui::CVLRenderToTexture* preview = nullptr;
};

TEST_F(RenderMethodsTest, ModelRowsCheckTheClassTheirArgumentsAndTheName) {
  struct Case {
    const char* call;
    const char* expected;
  };
  const Case cases[] = {
      {"S.AddModel(P, 'a', 'Models\\\\box.mdx', 0, 0, 0)", "none"},  // the class check
      {"S:AddModel('a', 'Models\\\\box.mdx', 1, 2)", "false"},
      {"S:AddModel('a', 'Models\\\\box.mdx', 1, 2, 3, 0, 0, 0, false)", "true"},
      {"S:AddModel('a', 'Models\\\\box.mdx', 1, 2, 3)", "false"},  // the name is taken
      {"S:AddModel('A', 'Models\\\\none.mdx', 0, 0, 0, 0, 0, 0, false)", "false"},
      {"S:AddModel('A', 'Models\\\\box.mdx', 0, 0, 0)", "true"},  // six values: angles 0, loaded whole
      {"S:IsModelExist('A'), S:IsModelExist('b')", "true,false"},
      {"S:GetModelPosition('a')", "1,2,3"},
      {"S:GetModeloRot('A')", "0,0,0"},
      {"S:SetModelDirection('a', 1, 0, 0)", "false"},
      {"S:SetModelDirection('a', 0, 0, 0, 0, 0, 0)", "false"},
      {"S:SetModelDirection('a', 1, 0, 0, 0, 0, 0)", "true"},
      {"S:GetModelDirection('a')", "1,0,0,0,0,1"},
      {"S:PlayModelAction('a', true)", "false"},
      {"S:PlayModelAction('a', 'wave')", "true"},
      {"S:PlayModelAction('a', 99, false)", "true"},
      {"S:GetModelCurActionName('a'), S:GetModelCurActionName('x')", "stand,nil"},
      {"S:GetModelActionCount('a'), S:GetModelActionCount('x')", "2,0"},
      {"S:MoveModel('a', 10, 2), S:GetModelMoveState('a')", "true,2"},
      {"S:RotateModel('a', 0, 1.5, 0, 3), S:GetModelRotateState('a')", "true,0,0.5,0"},
      {"S:StopRotateModel('a'), S:GetModelRotateState('a')", "true,false"},
      {"S:MoveModel('a', 0/0, 1)", "false"},
      {"S:SetModelFarDistance('a', 50), S:GetModelFarDistance('a')", "true,50"},
      {"S:SetModelFarDistance('a', true), S:GetModelFarDistance('a'), S:GetModelFarDistance('x')",
       "true,-1,-1"},
      {"S:SetModelVisible('a', false), S:GetModelVisible('a'), S:GetModelVisible('x')", "true,false,false"},
      {"S:SetModelVisible('a', 1)", "false"},
      {"S:EnableModelSpecular('a', true), S:GetModelSpecularEnable('a')", "true,true"},
      {"S:SetModelReflect('a', true), S:GetModelReflect('a')", "true,true"},
      {"S:AttachModelToModel('a', 'hand', 'grip', 'Models\\\\none.mdx')", "false"},
      {"S:DeleteModel('A'), S:DeleteModel('A')", "true,false"},
      {"P:PlayRandPrefixAction('idle'), P:GetActionCount()", "false,0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.expected) << c.call;
}

TEST_F(RenderMethodsTest, LightCameraAndColourRowsIgnoreBadPlacesAndRefuseBrokenProjections) {
  struct Case {
    const char* call;
    const char* expected;
  };
  // Statements first (their results are not looked at), then an expression.
  struct Step {
    const char* statements;
    const char* expression;
    const char* expected;
  };
  const Step steps[] = {
      {"", "S:AddDirLight(0, -1, 0), S:AddPointLight(1, 2, 3), S:AddDirLight(1/0, 0, 0)", "0,1,-1"},
      {"S:EnableLight(0, false)", "S:IsLightEnable(0), S:IsLightEnable(1), S:IsLightEnable(7)",
       "false,true,false"},
      {"S:EnableLight(7, false)", "S:IsLightEnable(1)", "true"},
      {"S:SetLightDirection(0, 0, 0, 0)", "S:GetLightDirection(0)", "0,-1,0"},
      {"S:SetLightDirection(0, 0, 0, 2)", "S:GetLightDirection(0)", "0,0,1"},
      {"", "S:GetLightDirection(5)", "0,0,0"},
      {"", "S:GetLightColor(5)", "0,0,0,0"},
      {"", "S:GetLightRange(5)", "0"},
      {"", "S:GetLightDirection('x')", "none"},
      {"S:SetLightColor(1, 1, 0.5, 0, 1)", "S:GetLightColor(1)", "1,0.5,0,1"},
      {"S:SetLightRange(1, 200)", "S:GetLightRange(1)", "200"},
      {"S:SetLightAttenuation(1, 1, 0, 0)", "S:GetLightAttenuation(1)", "1,0,0"},
      {"S:DeleteLight(0.9)", "S:GetLightPos(0)", "1,2,3"},
      {"S:ClearLight()", "S:IsLightEnable(0)", "false"},
      {"S:SetBackBufferColor(0xFF123456)", "S:GetBackBufferColor()", "1193046"},
      {"S:SetLighting(true)", "S:GetLighting()", "true"},
      {"S:SetAmbient(0.5, 0.5, 0.5)", "S:GetAmbient()",
       "0.20000000298023,0.20000000298023,0.20000000298023,1"},
      {"S:SetAmbient(0.5, 0.5, 0.5, 1)", "S:GetAmbient()", "0.5,0.5,0.5,1"},
      {"S:SetSpecularPower(12)", "S:GetSpecularPower()", "12"},
      {"S:EnableHightLevelTextureFilter(true)", "S:IsEnableHightLevelTextureFilter()", "true"},
      {"", "S:SetCameraParam(0, 1, 0, 0, 0, -30)", "false"},
      {"", "S:SetCameraParam(0, 1, 0, 0, 0, -30, 8)", "false"},  // far at near
      {"", "S:SetCameraParam(0, 1, 0, 0, 0, -30, 400)", "true"},
      {"", "S:GetCameraParam()", "0,1,0,0,0,-30,400"},
      {"S:SetCameraFieldOfView(4); S:SetCameraFieldOfView(0)", "S:GetCameraFieldOfView() == math.pi / 4",
       "false"},
      {"S:SetCameraFieldOfView(1)", "S:GetCameraFieldOfView()", "1"},
      {"", "S:StartRotateCamera(1), S:StartRotateCamera(1, 0)", "false,true"},
      {"", "S:RotateCamera(0.5, 0), S:RotateCamera('x', 0)", "true,false"},
      {"", "P:SetCameraParam(0, 0, 0, 0, 0, -25, 100)", "true"},
      {"", "P:GetCameraParam()", "0,0,0,0,0,-25,100"},
  };
  // Statements run first and only the expression is compared; a failure prints both.
  for (const Step& s : steps) {
    Run(s.statements);
    EXPECT_EQ(Eval(s.expression), s.expected) << s.statements << " | " << s.expression;
  }
  // The far distance comes from the last argument of the accepted SetCameraParam call.
  EXPECT_FLOAT_EQ(scene->FarDistance(), 400.0f);

  // Starting twice registers each control only once.
  Run("P:StartRenderModel(); P:StartRenderModel(); S:StartRender(); S:StartRender()");
  EXPECT_EQ(manager.RenderToTextureControls().count, 1);
  EXPECT_EQ(manager.RenderToSceneControls().count, 1);
  Run("P:StopRenderModel(); S:StopRender()");
  EXPECT_EQ(manager.RenderToTextureControls().count, 0);
  EXPECT_EQ(manager.RenderToSceneControls().count, 0);
}

TEST_F(RenderMethodsTest, OncustomHandlersMayClearTheSceneOrFreeTheControl) {
  // Stopping lets the other notices of the frame run but draws nothing;
  // clearing or freeing ends the notices.
  struct Case {
    const char* action;
    const char* seen;
  };
  // Each case moves and rotates m1 and moves m2 with a duration of 0.1, so one 0.5 render ends
  // them all and raises the notices in the order stop_moving m1, stop_rotating m1, stop_moving m2.
  // Clearing or freeing in the first handler call cuts the rest off.
  for (const Case& c : {Case{"this:Clear()", "stop_moving m1;"},
                        Case{"this:StopRender()", "stop_moving m1;stop_rotating m1;stop_moving m2;"},
                        Case{"this:Free()", "stop_moving m1;"}}) {
    const char* action = c.action;
    Run("Seen = ''");
    ASSERT_EQ(Eval("S:AddModel('m1', 'Models\\\\box.mdx', 0, 0, 0, 0, 0, 0, false), "
                   "S:AddModel('m2', 'Models\\\\box.mdx', 0, 0, 0, 0, 0, 0, false), "
                   "S:MoveModel('m1', 1, 0.1), S:RotateModel('m1', 0, 1, 0, 0.1), S:MoveModel('m2', 1, 0.1)"),
              "true,true,true,true,true")
        << action;
    // The custom flag is set before the handler is compiled so that the render loop raises it.
    scene->SetHandlerFlag(vui::kEventCustom, true);
    manager.CompileControlHandler(
        scene, vui::kEventCustom, "oncustom",
        (std::string("Seen = Seen .. arg1 .. ' ' .. arg2 .. ';'\n") + action).c_str());
    Run("S:StartRender()");
    manager.RenderOffscreenControls(0.5f);
    EXPECT_EQ(GlobalString("Seen"), c.seen) << action;
    // After Free the control and the global S are gone, so this case must come last and ends the
    // loop.
    if (std::string(action) == "this:Free()") break;
    // Only Clear leaves the scene with a picture; StopRender lets the notices run but draws
    // nothing.
    EXPECT_EQ(scene->HasPicture(), std::string(action) == "this:Clear()") << action;
    // Clearing drops m1 and m2, so the next case can add them under the same names.
    Run("S:Clear(); S:StopRender()");
  }
  // Freeing from inside the handler took the scene off the manager's list and cleared its global.
  EXPECT_EQ(manager.RenderToSceneControls().count, 0);
  EXPECT_EQ(Eval("S"), "nil");
}

}  // namespace
