// Where a resource's bytes come from: the download rule, the folder, and real
// loads through the game's host (packages, disk, the stand-in server) on the
// game's loader threads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/file/mounted_packages.h"
#include "engine/frame/base_game.h"
#include "engine/package/package_writer.h"
#include "engine/resource/game_resource_host.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"
#include "platform/fs/path_resolver.h"
#include "tests/engine/http/standin_fixture.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/support/pump_frames.h"

namespace VL3D {
namespace {

using testing::FakeHost;
using testing::TestResource;

TEST(ResourceLoad, OnlyLongEnoughNamesThatBeginWithTheHttpPrefixAreDownloaded) {
  struct Case {
    const char* name;
    bool download;
  };
  const Case cases[] = {
      {"http://a.b/cd", true},  // 13 characters
      {"http://a.b/c", false},  // 12
      {"HTTP://A.B/CD", true},   {"hTtP://host/x.png", true},          {"https://a.b/cd.png", false},
      {"http:/a.b/cdef", false}, {"Content\\http://a.b/c.png", false}, {"wr|http://a.b/c.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsDownloadName(c.name), c.download);
    std::vector<std::string> destroyed;
    FakeHost host;
    CVLResManager manager(&host);
    auto* resource = new TestResource(&destroyed);
    manager.InsertResource(kTextureTable, "Kcase", resource);
    // Load is called directly; each name is read exactly once whether or not the fake host has its
    // bytes.
    resource->Load(c.name);
    ASSERT_EQ(host.reads.size(), 1u);
    EXPECT_EQ(host.reads[0], std::string(c.download ? "http " : "file ") + c.name);
  }
  // A null name is never a download.
  EXPECT_FALSE(IsDownloadName(nullptr));
}

TEST(ResourceLoad, DownloadsDrivePathsPagesAndUserDataNeverGetTheProgramFolder) {
  const std::pair<const char*, bool> cases[] = {
      {"http://a.b/c.png", true},
      {"C:\\pictures\\a.png", true},
      {"wr|http://a.b/", true},
      {"vr|album 3", true},
      {"Content\\ui\\a.tga", false},
      {"HTTP://a.b/c.png", false},
      {"https://a.b/c.png", false},
      {"wr", false},
      {"x", false},
      {"", false},
  };
  for (const auto& [path, asGiven] : cases) EXPECT_EQ(IsTexturePathUsedAsGiven(path), asGiven) << path;
}

// A file read sets the folder up to and including the last backslash that is a real separator; a
// later download leaves the folder from the file read in place.
TEST(ResourceLoad, AFileReadSetsTheFolderAndADownloadLeavesIt) {
  struct Case {
    const char* name;
    const char* folder;
  };
  const Case cases[] = {
      {"Content\\model\\a.mdx", "Content\\model\\"},
      {"a.mdx", ""},
      {"\x81\\a.mdx", ""},  // the backslash is the trail byte of a GBK character
      {"C:\\Orvine\\\x81\\\\b.mdx", "C:\\Orvine\\\x81\\\\"},
  };
  FakeHost host;
  CVLResManager manager(&host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    host.files[c.name] = "bytes";
    // No log, so the resource is only checked through its fields; each pass stores a new one under
    // the same key and releases it to 0.
    auto* resource = new TestResource(nullptr);
    manager.InsertResource(kModelTable, "Kcase", resource);
    EXPECT_EQ(resource->Load(c.name), S_OK);
    EXPECT_STREQ(resource->Folder(), c.folder);
    host.downloads["http://host/x.mdx"] = "other bytes";
    EXPECT_EQ(resource->Load("http://host/x.mdx"), S_OK);
    EXPECT_STREQ(resource->Folder(), c.folder);
    EXPECT_EQ(resource->parsed, "other bytes");
    EXPECT_EQ(resource->Release(), 0);
  }
}

// Adds a package in the test root holding one member, for loads that must come from a package.
class ResourcesThroughTheGame : public HTTP::testing_support::StandinTest {
 protected:
  void AddPackage(const char* member, const std::string& bytes) {
    Package record;
    ChangeRecord add;
    add.name = member;
    add.action = kChangeAdd;
    add.data.emplace(bytes.begin(), bytes.end());
    ASSERT_EQ(PackageCreate(root_ + "/Content.vlp", 0, record, {add}), S_OK);
  }
};

// Runs real loads on the game's loader threads through GameResourceHost: served URLs, a relative
// disk path, a package member, and absolute paths under the mounted root for both package and
// disk.
TEST_F(ResourcesThroughTheGame, PostedLoadsReadPackagesTheDiskAndTheStandIn) {
  platform::fs::SetProgramFolder(root_);
  WriteFile("tex/a.bin", "served and on disk");
  AddPackage("Content\\m.bin", "package member");
  Game::CVLBaseGame game;
  const char* argv[] = {"orvine"};
  ASSERT_EQ(game.Startup(u"Test", u"Test", 1, argv, root_.c_str()), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  MountedPackages packages;
  MountedPackagesSetRoot(packages, root_);
  ASSERT_EQ(OpenPackageByName("Content.vlp", packages), S_OK);
  std::vector<std::string> destroyed;
  GameResourceHost host(game, packages);
  CVLResManager manager(&host);
  manager.SetTextureFactory([&](int32_t) -> CVLResourceBase* { return new TestResource(&destroyed); });

  struct Case {
    std::string path;
    int32_t state;
    std::string bytes;
  };
  const std::string root = MountedPackagesRoot(packages);
  const Case cases[] = {
      {Url("/rvmain/tex/a.bin"), kResourceLoaded, "served and on disk"},
      {Url("/rvmain/tex/missing.bin"), kResourceFailed, ""},
      {"tex\\a.bin", kResourceLoaded, "served and on disk"},
      {"Content\\m.bin", kResourceLoaded, "package member"},
      {root + "Content\\m.bin", kResourceLoaded, "package member"},
      {root + "tex\\a.bin", kResourceLoaded, "served and on disk"},
      {"tex\\missing.bin", kResourceFailed, ""},
  };
  std::vector<CVLResourceBase*> textures;
  for (const Case& c : cases) {
    CVLResourceBase* texture = nullptr;
    manager.LoadTexture(&texture, ResourceKey(c.path).c_str(), c.path.c_str(), true);
    ASSERT_NE(texture, nullptr);
    textures.push_back(texture);
  }
  // The loads run on other threads, so the test waits until none is still loading.
  const auto settled = [&] {
    for (CVLResourceBase* texture : textures) {
      if (texture->State() == kResourceLoading) return false;
    }
    return true;
  };
  ASSERT_TRUE(orv_test::PumpUntil(settled, [] {}));
  for (size_t i = 0; i < textures.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(textures[i]->State(), cases[i].state);
    EXPECT_EQ(static_cast<TestResource*>(textures[i])->parsed, cases[i].bytes);
    // Every load has ended, so each release destroys its texture at once.
    textures[i]->Release();
  }
  EXPECT_EQ(destroyed.size(), textures.size());
  game.StopGameThread();
}

// A slow response keeps the download running while the only reference is released.
TEST_F(ResourcesThroughTheGame, ADownloadReleasedWhileItRunsIsCollectedAfterItEnds) {
  server_->SetResponse("/rvmain/slow.bin", standin::CannedResponse::Slow(20, std::string(8, 'x')));
  Game::CVLBaseGame game;
  const char* argv[] = {"orvine"};
  ASSERT_EQ(game.Startup(u"Test", u"Test", 1, argv, root_.c_str()), S_OK);
  ASSERT_EQ(game.StartThreads(), S_OK);
  MountedPackages packages;
  MountedPackagesSetRoot(packages, root_);
  std::vector<std::string> destroyed;
  GameResourceHost host(game, packages);
  CVLResManager manager(&host);
  manager.SetTextureFactory([&](int32_t) -> CVLResourceBase* { return new TestResource(&destroyed); });

  const std::string url = Url("/rvmain/slow.bin");
  const std::string key = ResourceKey(url);
  CVLResourceBase* texture = nullptr;
  manager.LoadTexture(&texture, key.c_str(), url.c_str(), true);
  // Waits until the server has the request, so the release lands while the load runs.
  ASSERT_TRUE(WaitForFirstRequest());
  texture->Release();
  // Kept while its loader works; only this thread destroys it, so an entry
  // still in the table is alive.
  const auto loadEnded = [&] {
    CVLResourceBase* entry = manager.FindResource(kTextureTable, key.c_str());
    // An entry gone from the table also ends the wait.
    return entry == nullptr || entry->State() != kResourceLoading;
  };
  EXPECT_EQ(manager.FindResource(kTextureTable, key.c_str()), texture);
  ASSERT_TRUE(orv_test::PumpUntil(loadEnded, [] {}));
  ASSERT_EQ(manager.FindResource(kTextureTable, key.c_str()), texture);
  EXPECT_EQ(texture->State(), kResourceLoaded);
  EXPECT_TRUE(destroyed.empty());
  // The sweep after the load has ended destroys it and empties the table.
  manager.Tick(10.5f);
  EXPECT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(manager.EntryCount(kTextureTable), 0u);
  game.StopGameThread();
}

}  // namespace
}  // namespace VL3D
