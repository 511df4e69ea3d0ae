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
#include "engine/package/package_writer.h"
#include "engine/window/main_window.h"
#include "platform/clock/clock.h"
#include "platform/fs/path_resolver.h"
#include "platform/gfx/render_states.h"
#include "tests/support/temp_folder.h"

namespace {

using VL3D::Game::CRVGame;

// A program folder whose name holds a space and a shell word, so a program
// started through a shell would not be found.
struct ProgramFolder {
  orv::test::TempFolder temp;
  std::string root;
  std::string marker;
  ProgramFolder() {
    root = temp / "program; folder";
    std::filesystem::create_directories(root);
    marker = root + "/updater-ran";
    platform::fs::SetProgramFolder(root);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = std::filesystem::path(root) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // An updater stand-in (in the Windows manner's other letter case) that
  // leaves its argument count and working folder.
  void AddUpdater() const {
    Write("WENDREL", "#!/bin/sh\necho \"$# $(pwd)\" > updater-ran\n");
    chmod((root + "/WENDREL").c_str(), 0755);
  }
  // The scene's start script and the content's serializer, which the UI's
  // script state runs at start-up.
  void AddMainPackage() const {
    VL3D::Package record;
    record.compressExtensions = VL3D::DefaultCompressExtensions();
    std::vector<VL3D::ChangeRecord> adds;
    const std::pair<const char*, std::string> members[] = {
        {"Content\\objlib\\run.lua", "-- scene start\n"},
        {"Content\\objlib\\serialize.lua",
         orv::test::ReadAll(std::string(ORV_SOURCE_DIR) + "/content/files/Content/objlib/serialize.lua")},
    };
    for (const auto& [name, text] : members) {
      VL3D::ChangeRecord add;
      add.name = name;
      add.action = VL3D::kChangeAdd;
      add.data.emplace(text.begin(), text.end());
      adds.push_back(std::move(add));
    }
    ASSERT_EQ(VL3D::PackageCreate(root + "/Content.vlp", 0, record, adds), S_OK);
  }
  bool WaitForMarker(int tries) const {
    for (int i = 0; i < tries && !std::filesystem::exists(marker); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::exists(marker);
  }
};

bool WaitForFrames(const CRVGame& game, uint64_t frames) {
  for (int i = 0; i < 1000 && game.FramesRun() < frames; ++i) {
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
  ASSERT_TRUE(folder.WaitForMarker(300));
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

TEST(RVGame, DrawsInItsWindowAtTheLoginSize) {
  ProgramFolder folder;
  folder.Write("config.vlp", std::string("1.0,1.0\0\0\0\0\0\0\0\0\0", 16));
  CRVGame game;
  VL3D::Game::CVLMainWindow window(&game.InputFeed());
  game.UseMainWindow(&window);
  ASSERT_EQ(game.Startup(u"RVClient", u"Orvine", 0, nullptr, folder.root.c_str()), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  for (int i = 0; i < 2000 && game.FramesRun() < 5; ++i) window.PumpMessages(5);
  EXPECT_GE(game.FramesRun(), 5u);
  EXPECT_EQ(game.Graphic().BackBufferSize(),
            (VL3D::Size{CRVGame::kLoginWindowWidth, CRVGame::kLoginWindowHeight}));
  EXPECT_EQ(game.Graphic().GetRenderState(platform::gfx::kRsZFunc), 2u);  // "less"
  // Closing the window is the orderly end.
  window.Post(VL3D::Game::WMU_STOP, 0, 0);
  EXPECT_EQ(window.RunMessageLoop(), 0);
  EXPECT_FALSE(game.IsRunning());
  game.UseMainWindow(nullptr);
}
