/*
 * Tests two parts of frame setup: MakeRootFolder, which copies a directory into a kRootFolderSize
 * buffer and adds a backslash unless a slash or backslash already ends it, and TempFolder, which
 * makes a private folder for each instance under TMPDIR or under a fallback parent. The
 * TempFolderTest fixture points TMPDIR at a folder inside a base named after the process and
 * deletes the whole base afterwards, so runs do not see each other's folders. The temp-folder
 * tests also check that the disk-file layer works inside the folder while it exists and refuses a
 * ".." step out of it.
 */
#include "engine/frame/folders.h"

#include "engine/file/disk_file.h"
#include "platform/fs/win_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace VL3D::Game {
namespace {

namespace fs = std::filesystem;

TEST(FoldersTest, RootFolderEndsWithABackslashOrFails) {
  const struct {
    std::string directory;
    HRESULT result;
    std::string root;
  } cases[] = {
      {"/opt/orvine", S_OK, "/opt/orvine\\"},
      {"/", S_OK, "/"},
      {"C:\\Games\\Orvine\\", S_OK, "C:\\Games\\Orvine\\"},
      {std::string(258, 'd'), S_OK, std::string(258, 'd') + "\\"},  // 259 characters with the backslash
      {std::string(259, 'd'), E_FAIL, ""},                          // the backslash would not fit
      {std::string(258, 'd') + "/", S_OK, std::string(258, 'd') + "/"},
      {std::string(260, 'd'), E_FAIL, ""},
      {"", E_FAIL, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory.size());
    char root[kRootFolderSize];
    // The buffer is filled with '#' first, so an empty string after a failure shows that
    // MakeRootFolder wrote a terminator even when it failed.
    std::memset(root, '#', sizeof root);
    EXPECT_EQ(MakeRootFolder(c.directory.c_str(), root), c.result);
    EXPECT_EQ(std::string(root), c.root);
  }
}

class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs of the test binary from sharing a base folder.
    base_ = fs::temp_directory_path() / ("frame-temp-test." + std::to_string(getpid()));
    fs::create_directories(base_ / "tmp");
    fs::create_directories(base_ / "program");
    setenv("TMPDIR", (base_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    // TMPDIR is removed again so later tests do not inherit the deleted folder.
    unsetenv("TMPDIR");
    fs::remove_all(base_);
  }
  fs::path base_;
};

TEST_F(TempFolderTest, EachInstanceMakesItsOwnPrivateFolderAndRemovesOnlyThat) {
  fs::create_directories(base_ / "tmp" / "orvine.1700000000");  // someone else's, named the old way
  TempFolder first, second;
  const std::string a = first.Get();
  const std::string b = second.Get();
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(first.Get(), a);  // made once per run
  EXPECT_EQ(a.back(), '/');
  EXPECT_EQ(fs::path(a).parent_path().parent_path(), base_ / "tmp");
  // The path ends in '/', so its parent_path is the folder itself and the grandparent must be
  // TMPDIR; the folder's own name starts with the expected prefix.
  EXPECT_EQ(fs::path(a).parent_path().filename().string().rfind("orvine.", 0), 0u);
  struct stat info {};
  ASSERT_EQ(stat(a.c_str(), &info), 0);
  // Only the owner may read, write or enter the folder.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Contents go with the folder; a link inside is removed, not followed.
  std::ofstream(base_ / "outside.txt") << "keep";
  fs::create_directories(a + "sub");
  std::ofstream(a + "sub/file.bin") << "x";
  fs::create_symlink(base_ / "outside.txt", a + "link");
  first.Remove();
  EXPECT_FALSE(fs::exists(a));
  // Removing the first instance leaves the second's folder, the link's target and the older-style
  // folder beside it in place.
  EXPECT_TRUE(fs::exists(b));
  EXPECT_TRUE(fs::exists(base_ / "outside.txt"));
  EXPECT_TRUE(fs::exists(base_ / "tmp" / "orvine.1700000000"));
  second.Remove();
  EXPECT_FALSE(fs::exists(b));
}

TEST_F(TempFolderTest, TheFileLayerReadsAndWritesBelowItWhileItExists) {
  std::ofstream(base_ / "tmp" / "beside.txt") << "not ours";
  TempFolder folder;
  const std::string path = folder.Get();
  ASSERT_FALSE(path.empty());
  std::ofstream(path + "1_2.png") << "picture";

  FileBuffer read;
  ASSERT_EQ(LoadDiskFile(path + "1_2.png", read), S_OK);
  EXPECT_EQ(read.view(), "picture");
  EXPECT_EQ(WriteWholeFile(path + "out.jpg", 3, "jpg"), S_OK);
  // beside.txt exists one level up, yet the ".." step is refused.
  EXPECT_EQ(LoadDiskFile(path + "..\\beside.txt", read), platform::fs::kErrorAccessDenied);

  folder.Remove();
  // After Remove the file read a moment ago cannot be loaded.
  EXPECT_NE(LoadDiskFile(path + "1_2.png", read), S_OK);
}

TEST_F(TempFolderTest, FallsBackToTheProgramFolderWithoutASystemTemporaryDirectory) {
  // TMPDIR now names a folder that does not exist, so the fallback parent has to be used.
  setenv("TMPDIR", (base_ / "missing").c_str(), 1);
  TempFolder folder;
  folder.SetFallbackParent((base_ / "program").string());
  const std::string path = folder.Get();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(fs::path(path).parent_path().parent_path(), base_ / "program");
  // A folder made under the fallback parent uses a different name prefix from one made under
  // TMPDIR.
  EXPECT_EQ(fs::path(path).parent_path().filename().string().rfind("temp.", 0), 0u);

  TempFolder nowhere;  // no temporary directory and no program folder
  EXPECT_EQ(nowhere.Get(), "");
  // Remove is also called on the instance that made nothing; the test only needs it to return.
  nowhere.Remove();
}

}  // namespace
}  // namespace VL3D::Game
