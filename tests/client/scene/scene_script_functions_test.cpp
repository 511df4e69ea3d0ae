// Scene scripts building an environment: every function registered, named
// objects from info tables, the sky box, lights and the material, further
// scripts, and hostile arguments that must change nothing.
#include "client/scene/scene_script_functions.h"

#include <gtest/gtest.h>

#include "client/scene/rv_scene.h"
#include "engine/file/mounted_packages.h"
#include "engine/math/matrix.h"
#include "platform/fs/path_resolver.h"
#include "tests/client/scene/player_fixture.h"
#include "tests/support/recording_events.h"
#include "tests/support/temp_folder.h"

namespace scene_test {
namespace {

// Fixture that builds a scene manager over the fixture's bridge, script and manager, and opens the
// script with the scene functions. Script reports are collected so any raised error shows up as a
// non-empty reports_.
class SceneScriptFunctionsTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // The scene must exist before Open, because Open is handed scene_.get() as the context for
    // every registered function.
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, &events_);
    // Each report becomes "name: message". A check that reports_ stays empty proves a call
    // returned quietly rather than raising.
    script_.SetReport([this](const char* name, const char* message) {
      reports_.push_back(std::string(name) + ": " + message);
    });
    // Open returns 1 on success. It registers the SceneScriptFunctions table with this scene as
    // context, reading files through the fixture's ScriptReader.
    ASSERT_EQ(script_.Open(ScriptReader(), SceneScriptFunctions(), scene_.get()), 1);
  }
  void TearDown() override {
    // Loads still queued are run while the scene still exists, and only then is the scene
    // destroyed.
    RunLoads();
    scene_.reset();
    PlayerFixture::TearDown();
  }

  // The chunk is named "test". The bool is RunText's answer, so false means the text raised or did
  // not load.
  bool Run(const std::string& text) { return script_.RunText(text, "test"); }
  // The value of a global after running the text.
  std::string Eval(const std::string& text) {
    // The expression is wrapped in tostring and stored in the global result, so
    // Eval("type(print)") gives "function". If the run fails, result may still hold an earlier
    // value; the EXPECT_TRUE is what flags that failure.
    EXPECT_TRUE(Run("result = tostring(" + text + ")")) << text;
    lua_getglobal(script_.State(), "result");
    // A missing or non-string global reads as "?", never as an empty string.
    std::string value = lua_isstring(script_.State(), -1) ? lua_tostring(script_.State(), -1) : "?";
    // Popping keeps the Lua stack the same height after each Eval.
    lua_pop(script_.State(), 1);
    return value;
  }

  orv_test::RecordingEvents events_;
  std::unique_ptr<CRVSceneManager> scene_;
  std::vector<std::string> reports_;
};

TEST_F(SceneScriptFunctionsTest, EveryRowIsRegisteredAndTheIgnoredOnesTakeAnything) {
  const luaL_Reg* table = SceneScriptFunctions();
  // A luaL_Reg table ends with a row whose name is null. Every row before it must be a global
  // function after Open.
  for (const luaL_Reg* row = table; row->name != nullptr; ++row)
    EXPECT_EQ(Eval("type(" + std::string(row->name) + ")"), "function") << row->name;
  // The ground and fog functions take anything, including no arguments, a table, a string or 0/0,
  // without raising. The checks that follow show they created no object and no sky box.
  EXPECT_TRUE(
      Run("SetGroundModel('x', 1) AttachGroundModel() AttachSkyModel({}) "
          "SetFogColor(1, 2, 3, 4) SetFogColor('a', nil) SetFogStart() SetFogEnd(0/0)"));
  EXPECT_EQ(scene_->ObjectCount(), 0u);
  EXPECT_EQ(scene_->SkyBox(), nullptr);
}

TEST_F(SceneScriptFunctionsTest, InsertObjectByInfoPlacesANamedObject) {
  // The arguments are name, path, a table keyed from 0, and a flag. In {[0] = 10, 20, 30}, keys 0,
  // 1 and 2 hold 10, 20 and 30, which become the position x, y and z. Each C++ "\\\\" is one
  // Lua-escaped backslash.
  EXPECT_EQ(Eval("InsertObjectByInfo('chair1', 'Content\\\\models\\\\chair.mdx', {[0] = 10, 20, 30}, true)"),
            "true");
  CVLModel* chair = scene_->FindObject("chair1");
  ASSERT_NE(chair, nullptr);
  EXPECT_EQ(chair->Position(), (Vector3{10, 20, 30}));
  EXPECT_EQ(chair->Scale(), (Vector3{1, 1, 1}));
  EXPECT_TRUE(MatrixIsIdentity(chair->RotationMatrix()));
  ASSERT_NE(chair->Resource(), nullptr);
  // With the flag true, the resource name is the path joined under the program folder, which shows
  // here as "P\".
  EXPECT_STREQ(chair->Resource()->Name(), "P\\Content\\models\\chair.mdx") << "under the program folder";
  // Row 3 of the world matrix holds the translation, so its x equals the position's 10 only once
  // the transform has been recomputed.
  EXPECT_EQ(chair->World().m[3][0], 10.0f) << "the transform is brought up to date";

  // Every key: position, angles (kept), scale and the quaternion's rotation.
  EXPECT_EQ(Eval("InsertObjectByInfo('x', 'sofa', 'Content\\\\models\\\\sofa.mdx', "
                 "{[0] = 1, 2, 3, 0.1, 0.2, 0.3, 2, 3, 4, 0, 0.7071068, 0, 0.7071068}, 7)"),
            "true")
      << "the last four arguments count; a last one that is not a boolean means true";
  CVLModel* sofa = scene_->FindObject("sofa");
  ASSERT_NE(sofa, nullptr);
  EXPECT_EQ(sofa->RotationAngles(), (Vector3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(sofa->Scale(), (Vector3{2, 3, 4}));
  // The expected rotation comes from the normalized quaternion. Only the 3x3 rotation part is
  // compared, with a small tolerance for float rounding.
  const Matrix turn = MatrixRotationQuaternion(QuaternionNormalize({0, 0.7071068f, 0, 0.7071068f}));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(sofa->RotationMatrix().m[r][c], turn.m[r][c], 1e-6f) << r << c;

  // An empty table leaves the position at zero. With the flag false, the path is kept exactly as
  // given, with no program-folder prefix.
  EXPECT_EQ(Eval("InsertObjectByInfo('bed', 'Content\\\\models\\\\bed.mdx', {}, false)"), "true");
  EXPECT_STREQ(scene_->FindObject("bed")->Resource()->Name(), "Content\\models\\bed.mdx") << "flag false";
  // Three objects: chair1, sofa and bed. The 'x' in the sofa call never named an object.
  EXPECT_EQ(scene_->ObjectCount(), 3u);
}

TEST_F(SceneScriptFunctionsTest, InsertObjectByInfoRefusesBadArgumentsAndCreatesNothing) {
  // 'taken' exists beforehand so the duplicate-name row has something to collide with.
  ASSERT_EQ(Eval("InsertObjectByInfo('taken', 'Content\\\\models\\\\chair.mdx', {}, true)"), "true");
  const char* refused[] = {
      "InsertObjectByInfo('a', 'Content\\\\models\\\\chair.mdx', {})",            // three arguments
      "InsertObjectByInfo('taken', 'Content\\\\models\\\\bed.mdx', {}, true)",    // the name is taken
      "InsertObjectByInfo('a', 'Content\\\\models\\\\chair.mdx', 5, true)",       // no table
      "InsertObjectByInfo(1, 'Content\\\\models\\\\chair.mdx', {}, true)",        // the name is a number
      "InsertObjectByInfo('a', 2, {}, true)",                                     // the path is a number
      "InsertObjectByInfo('', 'Content\\\\models\\\\chair.mdx', {}, true)",       // an empty name
      "InsertObjectByInfo('a\\0b', 'Content\\\\models\\\\chair.mdx', {}, true)",  // a NUL inside
      "InsertObjectByInfo(string.rep('n', 260), 'Content\\\\models\\\\chair.mdx', {}, true)",
      "InsertObjectByInfo('a', string.rep('p', 260), {}, true)",
      "InsertObjectByInfo('a', 'Content\\\\models\\\\chair.mdx', {[0] = 0/0}, true)",    // NaN
      "InsertObjectByInfo('a', 'Content\\\\models\\\\chair.mdx', {[4] = 1/0}, true)",    // infinite
      "InsertObjectByInfo('a', 'Content\\\\models\\\\chair.mdx', {[7] = 1e300}, true)",  // beyond a float
  };
  // Every bad call answers false as a return value rather than a Lua error, and none may leave a
  // partly built object behind.
  for (const char* call : refused) EXPECT_EQ(Eval(call), "false") << call;
  // Only 'taken' remains.
  EXPECT_EQ(scene_->ObjectCount(), 1u);
  // gtest evaluates the streamed message only on failure, so front() is reached only when reports_
  // is non-empty.
  EXPECT_TRUE(reports_.empty()) << reports_.front();

  // Keys that are not numbers are skipped, the table's metamethods never run,
  // and a quaternion without length counts as no rotation.
  EXPECT_EQ(Eval("InsertObjectByInfo('b', 'Content\\\\models\\\\chair.mdx', "
                 "setmetatable({[0] = 'x', [1] = 5, [9] = 0, [10] = 0, [11] = 0, [12] = 0}, "
                 "{__index = function() error('metamethod ran') end}), true)"),
            "true");
  CVLModel* b = scene_->FindObject("b");
  ASSERT_NE(b, nullptr);
  // Only key 1 was a number, so the position is (0, 5, 0).
  EXPECT_EQ(b->Position(), (Vector3{0, 5, 0}));
  EXPECT_TRUE(MatrixIsIdentity(b->RotationMatrix()));
}

TEST_F(SceneScriptFunctionsTest, SkyBoxIsReplacedCountedWhileLoadingAndGoesWithTheEnvironment) {
  // With one argument, the path is not second to last, so no sky box is made.
  EXPECT_TRUE(Run("SetSkyBoxModel('Content\\\\models\\\\wall.mdx')"));
  EXPECT_EQ(scene_->SkyBox(), nullptr) << "the path must be second to last";
  // Path second to last and a final 1: the name gains the program-folder prefix, so a non-boolean
  // last argument counts as true here too.
  EXPECT_TRUE(Run("SetSkyBoxModel('Content\\\\models\\\\wall.mdx', 1)"));
  ASSERT_NE(scene_->SkyBox(), nullptr);
  EXPECT_STREQ(scene_->SkyBox()->Resource()->Name(), "P\\Content\\models\\wall.mdx");
  // The leading 0 is ignored, the path is second to last, and false keeps it unprefixed. The new
  // sky box takes the place of the wall one.
  EXPECT_TRUE(Run("SetSkyBoxModel(0, 'Content\\\\models\\\\floor.mdx', false)"));
  ASSERT_NE(scene_->SkyBox(), nullptr);
  EXPECT_STREQ(scene_->SkyBox()->Resource()->Name(), "Content\\models\\floor.mdx") << "replaced";
  EXPECT_TRUE(scene_->SkyBox()->Position() == Vector3{});

  // Loading counts it: a queued load keeps the percentage below 100.
  RunLoads();
  // files_ is the fixture's set of readable files. This environment script queues a sky box load
  // with the flag true.
  files_["Content\\objlib\\scene\\sky.lua"] = "SetSkyBoxModel('Content\\\\models\\\\portal.mdx', true)";
  // OpenEnvFromFile both records the scene script path and runs the script, which sets the sky
  // box.
  EXPECT_TRUE(Run("OpenEnvFromFile('Content\\\\objlib\\\\scene\\\\sky.lua')"));
  EXPECT_EQ(scene_->SceneScriptPath(), "Content\\objlib\\scene\\sky.lua");
  ASSERT_NE(scene_->SkyBox(), nullptr);
  // The sky model's load is still queued, so loading stands at 0 rather than 100.
  EXPECT_EQ(scene_->LoadingPercentage(), 0u);
  // Each host job is run and followed by a step, until no job is left. Only then may loading end
  // and the sky box be ready.
  scene_->Step(0.0f);
  while (!host_.jobs.empty()) {
    host_.RunNextJob();
    scene_->Step(0.0f);
  }
  EXPECT_FALSE(scene_->Loading());
  EXPECT_TRUE(scene_->SkyBox()->IsReady()) << "updated with the scene";
  // A new environment destroys it.
  files_["Content\\objlib\\scene\\bare.lua"] = "g_bare = true";
  // StartLoading a new environment returns 1 and drops the sky box set by the previous one.
  EXPECT_EQ(scene_->StartLoading("Content\\objlib\\scene\\bare.lua", 0, 0), 1);
  EXPECT_EQ(scene_->SkyBox(), nullptr);
}

TEST_F(SceneScriptFunctionsTest, LightsAndMaterialFollowTheScript) {
  // Lights are indexed from 0 in the order added: 0 is the directional light, 1 and 2 are point
  // lights. SetLightDirection(0, 3, 0, 4) is normalized by its length 5 to (0.6, 0, 0.8).
  ASSERT_TRUE(
      Run("AddDirLight(0, -1, 0) AddPointLight(1, 2, 3) AddPointLight(4, 5, 6) "
          "SetLightColor(1, 1, 0, 0, 1) SetLightPos(1, 7, 8, 9) SetLightRange(1, 300) "
          "SetLightAttenuation(1, 1, 0, 0) SetLightDirection(0, 3, 0, 4) "
          "SetAmbient(0.3, 0.3, 0.3, 1) SetDiffuse(0.1, 0.2, 0.3, 1) SetSpecular(0.5, 0.5, 0.5, 1) "
          "SetSpecularPower(8) SetLighting(true) EnableSpecular(true)"));
  ASSERT_EQ(scene_->LightCount(), 3);
  const Light& lamp = scene_->LightAt(1)->light;
  // SetLightColor(1, ...) sets the diffuse color of light 1.
  EXPECT_EQ(lamp.diffuse, (ColorValue{1, 0, 0, 1}));
  EXPECT_EQ(lamp.position, (platform::gfx::Vector3f{7, 8, 9}));
  EXPECT_EQ(lamp.range, 300.0f);
  // Attenuation (1, 0, 0) means constant 1, linear 0 and quadratic 0.
  EXPECT_EQ(lamp.attenuation0, 1.0f);
  EXPECT_EQ(lamp.attenuation1, 0.0f);
  EXPECT_EQ(scene_->LightAt(0)->light.direction, (platform::gfx::Vector3f{0.6f, 0, 0.8f}));
  const Material& m = scene_->SceneMaterial();
  EXPECT_EQ(m.ambient, (ColorValue{0.3f, 0.3f, 0.3f, 1}));
  EXPECT_EQ(m.diffuse, (ColorValue{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(m.specular, (ColorValue{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(m.power, 8.0f);
  EXPECT_TRUE(scene_->Lighting());
  EXPECT_TRUE(scene_->SpecularEnabled());

  // Hostile calls change nothing.
  const Light before = lamp;
  const Material materialBefore = m;
  // Out-of-range indices (3 equals the count, -1, 1e10, 1e12), too few arguments, NaN or infinite
  // values, numbers beyond a float, strings even when numeric like '0', a negative range, zero or
  // negative attenuation, a zero-length direction, and non-boolean switches.
  const char* hostile[] = {"SetLightColor(3, 0, 1, 0, 1)",  // the index equal to the count
                           "SetLightColor(-1, 0, 1, 0, 1)",
                           "SetLightColor(1, 0, 1, 0)",
                           "SetLightColor(1, 0/0, 1, 0, 1)",
                           "SetLightColor('1', 0, 1, 0, 1)",
                           "SetLightPos(1, 1, 1)",
                           "SetLightPos(1, 1, 1/0, 1)",
                           "SetLightPos(1e10, 1, 1, 1)",
                           "SetLightRange(1, -5)",
                           "SetLightRange(1, 0/0)",
                           "SetLightRange(1, 1e30)",
                           "SetLightAttenuation(1, 0, 0, 0)",
                           "SetLightAttenuation(1, -1, 0, 1)",
                           "SetLightAttenuation(1, 1, 1)",
                           "SetLightDirection(0, 0, 0, 0)",
                           "SetLightDirection(0, 0/0, 1, 0)",
                           "SetAmbient(1, 1, 1)",
                           "SetAmbient(1, 1, 1, 0/0)",
                           "SetDiffuse('a', 1, 1, 1)",
                           "SetSpecular(1, 1, 1, 1e300)",
                           "SetSpecularPower(-1)",
                           "SetSpecularPower(0/0)",
                           "SetLighting(0)",
                           "EnableSpecular('no')",
                           "SetLighting()",
                           "AddDirLight(0, 0, 0)",
                           "AddDirLight(0/0, 1, 0)",
                           "AddPointLight(1, 2)",
                           "AddPointLight(1, 2, -1/0)",
                           "DeleteLight(3)",
                           "DeleteLight(-1)",
                           "DeleteLight(0/0)",
                           "DeleteLight('0')",
                           "DeleteLight(1e12)"};
  // Each call must return normally; the check below shows none even reported an error.
  for (const char* call : hostile) EXPECT_TRUE(Run(call)) << call;
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  ASSERT_EQ(scene_->LightCount(), 3);
  // The whole light struct must match, not just the fields checked above.
  EXPECT_TRUE(scene_->LightAt(1)->light == before);
  EXPECT_EQ(scene_->LightAt(0)->light.direction, (platform::gfx::Vector3f{0.6f, 0, 0.8f}));
  EXPECT_TRUE(scene_->SceneMaterial() == materialBefore);
  EXPECT_TRUE(scene_->Lighting());
  EXPECT_TRUE(scene_->SpecularEnabled());

  // An index is truncated; later lights move down.
  EXPECT_TRUE(Run("DeleteLight(1.9)"));
  // DeleteLight(1.9) truncates to index 1 and removes the first point light. The light at (4, 5,
  // 6) moves down from index 2 to index 1.
  ASSERT_EQ(scene_->LightCount(), 2);
  EXPECT_EQ(scene_->LightAt(1)->light.position, (platform::gfx::Vector3f{4, 5, 6}));
  // ClearLight removes every light. SetLighting(false) turns lighting off.
  EXPECT_TRUE(Run("SetLighting(false) ClearLight()"));
  EXPECT_EQ(scene_->LightCount(), 0);
  EXPECT_FALSE(scene_->Lighting());
}

TEST_F(SceneScriptFunctionsTest, FurtherScriptsRunInTheSceneStateWithinOneBudget) {
  // The script counts its runs in a global. It runs in the scene's own Lua state, so Eval can read
  // g_more afterwards.
  files_["Content\\objlib\\scene\\more.lua"] = "g_more = (g_more or 0) + 1";
  // The path is the last argument, so the second call's leading 0 is ignored, and g_more ends at
  // 2.
  EXPECT_TRUE(
      Run("RunScriptFile('Content\\\\objlib\\\\scene\\\\more.lua') "
          "RunScriptFile(0, 'Content\\\\objlib\\\\scene\\\\more.lua')"));
  EXPECT_EQ(Eval("g_more"), "2") << "the path is the last argument";
  // A missing file, a number, a path with a NUL, and false for OpenEnvFromFile each return without
  // raising.
  EXPECT_TRUE(
      Run("RunScriptFile('Content\\\\objlib\\\\scene\\\\missing.lua') RunScriptFile(7) "
          "RunScriptFile('x\\0y') OpenEnvFromFile(false)"));

  // A script that runs itself stops at the nesting limit.
  files_["Content\\objlib\\scene\\self.lua"] =
      "g_depth = (g_depth or 0) + 1 RunScriptFile('Content\\\\objlib\\\\scene\\\\self.lua')";
  // The script runs itself until the nesting limit stops it. g_depth ends one below
  // kSceneCallNestingMax, as asserted.
  EXPECT_TRUE(Run("RunScriptFile('Content\\\\objlib\\\\scene\\\\self.lua')"));
  EXPECT_EQ(Eval("g_depth"), std::to_string(kSceneCallNestingMax - 1));
  // Nor does an environment that opens itself go on.
  files_["Content\\objlib\\scene\\loop.lua"] =
      "g_opened = (g_opened or 0) + 1 OpenEnvFromFile('Content\\\\objlib\\\\scene\\\\loop.lua')";
  // OpenEnvFromFile nests under the same limit, so g_opened also stops one below
  // kSceneCallNestingMax.
  EXPECT_TRUE(Run("OpenEnvFromFile('Content\\\\objlib\\\\scene\\\\loop.lua')"));
  EXPECT_EQ(Eval("g_opened"), std::to_string(kSceneCallNestingMax - 1));

  // A further script cannot renew the budget of the one that runs it.
  script_.SetInstructionBudget(200'000);
  files_["Content\\objlib\\scene\\spin.lua"] = "for i = 1, 150000 do end g_spun = g_spun + 1";
  reports_.clear();
  // The result is not checked, because running out of budget may end the outer chunk.
  Run("g_spun = 0 for i = 1, 4 do RunScriptFile('Content\\\\objlib\\\\scene\\\\spin.lua') end");
  // The normal budget is restored before Eval, so its own chunk can run.
  script_.SetInstructionBudget(kSceneCallInstructionBudget);
  EXPECT_EQ(Eval("g_spun"), "1") << "the second run finds the budget spent";
  // Running out of budget files a report.
  ASSERT_FALSE(reports_.empty());
}

// Scripts read through the file layer never reach outside the program folder.
TEST_F(SceneScriptFunctionsTest, FurtherScriptsStayInsideTheProgramFolder) {
  // program/ is used as the program folder, and outside.lua sits beside it in the parent folder.
  orv::test::TempFolder root;
  const std::string program = root.path() + "/program";
  root.Write("program/Content/objlib/scene/inside.lua", "g_inside = true");
  const std::string outside = root.Write("outside.lua", "g_outside = true");
  // The previous program folder is restored right after the calls, before any check.
  const std::string previous = platform::fs::ProgramFolder();
  platform::fs::SetProgramFolder(program);
  MountedPackages none;
  // The script is reopened with a reader that goes through ReadFileFromPackageOrDisk with no
  // packages mounted. Any nonzero result becomes E_FAIL, so the script sees a missing file.
  ASSERT_EQ(script_.Open(
                [&none](const char* path, std::string& bytes) {
                  FileBuffer buffer;
                  if (ReadFileFromPackageOrDisk(none, true, path, buffer) != 0) return E_FAIL;
                  bytes.assign(buffer.view());
                  return S_OK;
                },
                SceneScriptFunctions(), scene_.get()),
            1);
  // Escape attempts: a leading parent step, Content followed by two parent steps, the absolute
  // path of outside.lua, and OpenEnvFromFile with a parent step. The last call names the inside
  // script with different letter case.
  const std::string calls =
      "RunScriptFile('..\\\\outside.lua') RunScriptFile('Content\\\\..\\\\..\\\\outside.lua') "
      "RunScriptFile('" +
      outside +
      "') OpenEnvFromFile('..\\\\outside.lua') "
      "RunScriptFile('content\\\\OBJLIB\\\\scene\\\\inside.lua')";
  EXPECT_TRUE(Run(calls));
  platform::fs::SetProgramFolder(previous);
  EXPECT_EQ(Eval("g_outside"), "nil");
  EXPECT_EQ(Eval("g_inside"), "true") << "inside, in any letter case";
}

}  // namespace
}  // namespace scene_test
