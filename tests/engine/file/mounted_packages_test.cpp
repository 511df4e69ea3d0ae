/*
 * Tests a list of mounted packages, each loaded from the same golden package bytes, and a lookup
 * that prefers a package member over a disk file with the same relative name. The fixture writes
 * two package copies and two loose disk files into a temporary folder, sets it as both the program
 * folder and the list's root, and reads through ReadFileFromPackageOrDisk. The tests cover
 * relative and absolute lookups, case-insensitive names, mount order, unmounting, closing all, and
 * reads on several threads while another thread mounts and unmounts.
 */
#include "engine/file/mounted_packages.h"

#include "platform/fs/path_resolver.h"
#include "tests/engine/package/golden_package.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace VL3D;

namespace {

class MountedPackagesTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = orv::test::GoldenPackage();
    program_.Write("Content.vlp", std::string(bytes.begin(), bytes.end()));
    program_.Write("com/12.vlp", std::string(bytes.begin(), bytes.end()));
    program_.Write("Content/objlib/run.lua", "from disk");
    program_.Write("Content/objlib/only.lua", "only on disk");
    platform::fs::SetProgramFolder(program_.path());
    // The root is kept with a trailing backslash, as the first test checks, and absolute paths are
    // compared with it before they can name a member.
    MountedPackagesSetRoot(list_, program_.path());
  }
  std::string Read(bool relative, std::string_view path, HRESULT expected = S_OK) {
    FileBuffer out;
    EXPECT_EQ(ReadFileFromPackageOrDisk(list_, relative, path, out), expected) << path;
    return out.has_data() ? std::string(out.view()) : "<none>";
  }
  orv::test::TempFolder program_;
  MountedPackages list_;
};

}  // namespace

TEST_F(MountedPackagesTest, PackagesComeBeforeTheDisk) {
  EXPECT_EQ(MountedPackagesRoot(list_), program_.path() + "\\");
  ASSERT_EQ(OpenPackageByName("Content.vlp", list_), S_OK);
  // run.lua exists both in the package and on disk; the package copy wins.
  EXPECT_EQ(Read(true, "Content\\objlib\\run.lua"), "print(1)");
  // only.lua is not in the package, so the lookup falls through to the disk, matching the folder
  // names regardless of case.
  EXPECT_EQ(Read(true, "content\\OBJLIB\\only.lua"), "only on disk");
  EXPECT_EQ(Read(true, "Content\\objlib\\none.lua", 2), "<none>");
  // An absolute path below the root finds members too.
  EXPECT_EQ(Read(false, program_.path() + "\\Content\\objlib\\run.lua"), "print(1)");
  // Once unmounted, the disk file shows through.
  EXPECT_TRUE(FindPackageByName(list_, "CONTENT.VLP"));
  EXPECT_TRUE(UnmountPackageByName(list_, "content.vlp"));
  // Nothing matches the second time, so the unmount reports false.
  EXPECT_FALSE(UnmountPackageByName(list_, "content.vlp"));
  EXPECT_EQ(Read(true, "Content\\objlib\\run.lua"), "from disk");
}

TEST_F(MountedPackagesTest, AbsolutePathsOutsideTheRootAreNotMembers) {
  ASSERT_EQ(OpenPackageByName("Content.vlp", list_), S_OK);
  FileBuffer out;
  // Skipping the root's length blindly would find "a" here.
  const std::string other(program_.path().size() + 1, 'x');
  EXPECT_EQ(MountedPackagesReadMember(other + "a", list_, out, false), E_FAIL);
  // A bare relative name is refused when the relative flag is false; with the flag set, the same
  // name is found as a member.
  EXPECT_EQ(MountedPackagesReadMember("a", list_, out, false), E_FAIL);
  EXPECT_EQ(MountedPackagesReadMember("a", list_, out, true), S_OK);
}

TEST_F(MountedPackagesTest, MountingOrderAndFailures) {
  EXPECT_EQ(OpenPackageByName("missing.vlp", list_), E_FAIL);
  EXPECT_FALSE(FindPackageByName(list_, "missing.vlp"));
  ASSERT_EQ(OpenPackageByName("com\\12.vlp", list_), S_OK);
  ASSERT_EQ(OpenPackageByName("Content.vlp", list_), S_OK);
  EXPECT_TRUE(FindPackageByName(list_, "COM/12.vlp"));
  // The package mounted first stays at the front, and its stored name keeps the backslash it was
  // opened with, while lookups also accept a forward slash and other case.
  EXPECT_EQ(list_.packages.front()->name, "com\\12.vlp");
  FileBuffer out;
  EXPECT_EQ(MountedPackagesReadMember("a", list_, out, true), S_OK);
  MountedPackagesCloseAll(list_);
  EXPECT_TRUE(list_.packages.empty());
  // After CloseAll the list is empty, so the member that was found just before is gone.
  EXPECT_EQ(MountedPackagesReadMember("a", list_, out, true), E_FAIL);
}

TEST_F(MountedPackagesTest, LoadersReadWhileTheGameThreadMounts) {
  ASSERT_EQ(OpenPackageByName("Content.vlp", list_), S_OK);
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> loaders;
  // Three loader threads read the same member until told to stop; each read must return the
  // package text while the main thread mounts and unmounts a second package 50 times.
  for (int i = 0; i < 3; ++i) {
    loaders.emplace_back([&] {
      while (!stop.load(std::memory_order_acquire)) {
        FileBuffer out;
        if (ReadFileFromPackageOrDisk(list_, true, "Content\\objlib\\run.lua", out) != S_OK ||
            out.view() != "print(1)") {
          failures.fetch_add(1);
        }
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(OpenPackageByName("com\\12.vlp", list_), S_OK);
    ASSERT_TRUE(UnmountPackageByName(list_, "com\\12.vlp"));
  }
  // The release store pairs with the loaders' acquire loads so each loader sees the stop and
  // leaves its loop.
  stop.store(true, std::memory_order_release);
  for (auto& t : loaders) t.join();
  EXPECT_EQ(failures.load(), 0);
}
