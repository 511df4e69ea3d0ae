#include "client/game/rv_game.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/file/mounted_packages.h"
#include "engine/model/render_presets.h"
#include "engine/resource/resource_key.h"
#include "engine/resource/texture/texture.h"
#include "engine/ui/frame/frame.h"
#include "platform/clock/clock.h"
#include "platform/fs/path_resolver.h"
#include "platform/gfx/recording_device.h"
#include "tests/client/game/program_folder.h"
#include "tests/engine/resource/texture/texture_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using orv::test::ProgramFolder;
using VL3D::Game::CRVGame;

bool WaitForFrames(const CRVGame& game, uint64_t frames) {
  // The limit only guards a hang.
  for (int i = 0; i < 6000 && game.FramesRun() < frames; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return game.FramesRun() >= frames;
}

}  // namespace

TEST(RVGame, StartsFromTheProgramFolderAndStartsTheUpdaterOnItsWayOut) {
  ProgramFolder folder;
  folder.Write("config.vlp", std::string("1.5,2.0\0\0\0\0\0\0\0\0\0", 16) + "list");
  folder.AddMainPackage();
  folder.AddUpdater();

  platform::FakeClock clock;
  CRVGame game(clock);
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.root.c_str()), S_OK);
  EXPECT_EQ(game.ClientVersionPair().client, "1.5");
  EXPECT_EQ(game.ClientVersionPair().updater, "2.0");
  ASSERT_TRUE(VL3D::FindPackageByName(game.Packages(), "content.vlp"));
  VL3D::FileBuffer member;
  EXPECT_EQ(VL3D::ReadFileFromPackageOrDisk(game.Packages(), true, "Content\\objlib\\run.lua", member), 0);
  EXPECT_EQ(member.view(), "-- scene start\n");

  EXPECT_EQ(game.Logic(), nullptr);  // set by the game thread's pre-start hook
  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_TRUE(WaitForFrames(game, 3));
  EXPECT_EQ(game.Logic(), &game.GameLogic());
  EXPECT_TRUE(game.CursorsLoaded());
  EXPECT_EQ(game.CrashUserId().load(), 0);

  game.SetStartUpdaterFlag();
  game.StopGameThread();
  EXPECT_FALSE(VL3D::FindPackageByName(game.Packages(), "content.vlp"));  // closed at the end
  // The UI's script state ran the serializer from the package and put its
  // functions away in the registry.
  lua_State* L = game.PluginManager().ScriptState();
  ASSERT_NE(L, nullptr);
  lua_getfield(L, LUA_REGISTRYINDEX, "serialize_table");
  lua_getglobal(L, "serialize_table");
  EXPECT_TRUE(lua_isfunction(L, -2));
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 2);
  ASSERT_TRUE(folder.WaitForMarker(3000));
  EXPECT_EQ(orv::test::ReadAll(folder.marker), "0 " + folder.root + "\n");
}

TEST(RVGame, AMissingVersionFileIsReportedAndStartUpGoesOn) {
  ProgramFolder folder;
  folder.AddMainPackage();
  folder.AddUpdater();

  platform::FakeClock clock;
  CRVGame game(clock);
  testing::internal::CaptureStderr();
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.root.c_str()), S_OK);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("\xe6\x97\xa0\xe6\xb3\x95\xe9\xaa\x8c\xe8\xaf\x81"), std::string::npos)
      << said;  // 无法验证
  EXPECT_TRUE(game.ClientVersionPair().client.empty());
  EXPECT_FALSE(VL3D::FindPackageByName(game.Packages(), "content.vlp"));

  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_TRUE(WaitForFrames(game, 3));
  game.StopGameThread();
  EXPECT_FALSE(folder.WaitForMarker(20));  // the version check never asked for the updater
}

// The program folder's own name stays as the system gives it, whatever GBK
// makes of it: "Łódź" has no GBK form, and the GBK form of "淺" ends in the
// byte of a backslash.
TEST(RVGame, ReadsPackagesAndLooseFilesInAFolderOfAnyName) {
  for (const char* name : {"\xc5\x81\xc3\xb3\x64\xc5\xba", "\xe6\xb7\xba"}) {
    SCOPED_TRACE(name);
    ProgramFolder folder(name);
    folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
    folder.AddMainPackage();
    folder.Write("Content/loose.txt", "loose");

    platform::FakeClock clock;
    CRVGame game(clock);
    ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.root.c_str()), S_OK);
    EXPECT_TRUE(VL3D::FindPackageByName(game.Packages(), "Content.vlp"));
    VL3D::FileBuffer file;
    EXPECT_EQ(VL3D::ReadFileFromPackageOrDisk(game.Packages(), true, "Content\\objlib\\run.lua", file), 0);
    EXPECT_EQ(file.view(), "-- scene start\n");
    EXPECT_EQ(VL3D::ReadFileFromPackageOrDisk(game.Packages(), true, "content\\LOOSE.txt", file), 0);
    EXPECT_EQ(file.view(), "loose");
  }
}

TEST(RVGame, ItsResourceManagerMakesTexturesOfTheProgramFolder) {
  ProgramFolder folder;
  folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
  folder.Write("Content/a.gif", VL3D::testing::MakeGif({{0, 1, 2, 3}}, {5}));
  platform::FakeClock clock;
  CRVGame game(clock);
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.root.c_str()), S_OK);

  VL3D::CVLResManager& resources = game.Resources();
  for (const char* path : {"Content\\a.gif", "tr|text"}) {
    SCOPED_TRACE(path);
    VL3D::CVLResourceBase* resource = nullptr;
    resources.LoadTexture(&resource, VL3D::ResourceKey(path).c_str(), path, false);
    auto* texture = dynamic_cast<VL3D::CVLTexture*>(resource);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->State(), VL3D::kResourceLoaded);
    EXPECT_EQ(texture->Kind(), path[0] == 't' ? VL3D::kTextureText : VL3D::kTextureAnimated);
    texture->Release();
  }
  EXPECT_EQ(resources.EntryCount(VL3D::kTextureTable), 0u);
}

// The UI's textures asked for "from the program folder" are found there, and
// plug-in manifests load their layout files through the game's file layer.
TEST(RVGame, TheUiLoadsLooksAndLayoutsOfTheProgramFolder) {
  ProgramFolder folder;
  folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
  folder.AddMainPackage();
  folder.Write("UI/Look/a.gif", VL3D::testing::MakeGif({{0, 1, 2, 3}}, {5}));
  folder.Write("UI/Test/Test.vuc", "#name:Test\r\nmain.xml\r\n");
  folder.Write("UI/Test/main.xml", "<vlui><frames><frame name='TestMain'/></frames></vlui>");
  platform::FakeClock clock;
  CRVGame game(clock);
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.root.c_str()), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  ASSERT_TRUE(WaitForFrames(game, 3));
  game.StopGameThread();

  // The loader threads have stopped: the texture is brought in at once under
  // its full path, and the UI's load by the program-folder path shares it.
  const std::string full = folder.root + "/UI\\Look\\a.gif";
  VL3D::CVLResourceBase* loaded = nullptr;
  game.Resources().LoadTexture(&loaded, VL3D::ResourceKey(full).c_str(), full.c_str(), false);
  ASSERT_NE(loaded, nullptr);
  VL3D::UI::IUiTexture* texture = game.UiResources().LoadTexture("UI\\Look\\a.gif", true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->ImageWidth(), 2u);
  texture->Release();
  loaded->Release();

  VL3D::CVLPluginManager& manager = game.PluginManager();
  ASSERT_EQ(manager.LoadPlugin("UI\\Test"), S_OK);
  VL3D::UI::CVLWnd* window = manager.GetControlByGlobalName("TestMain");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Parent(), manager.RootFrame());
  manager.ResetUI();
  EXPECT_EQ(manager.GetControlByGlobalName("TestMain"), nullptr);
}

// The effects' shared quads are buffers of one device: a lost device takes
// them with it (they are made again on the next draw).
TEST(RVGame, ALostDeviceTakesTheSharedEffectQuadsWithIt) {
  platform::FakeClock clock;
  CRVGame game(clock);
  platform::gfx::RecordingLog log;
  platform::gfx::RecordingDevice device(log, platform::gfx::PresentParameters{});
  ASSERT_TRUE(VL3D::Qmx::SharedQuadBuffers(device).vertices);
  EXPECT_EQ(device.LiveBuffers(), 2u);
  game.OnLostDevice();
  EXPECT_EQ(device.LiveBuffers(), 0u);
  ASSERT_TRUE(VL3D::Qmx::SharedQuadBuffers(device).vertices);
  EXPECT_EQ(device.LiveBuffers(), 2u);
  game.OnLostDevice();
}
