/*
 * Tests how engine paths are mapped to real files below the program folder, and the Windows-style
 * error codes returned when a mapping fails. The mapping ignores letter case, accepts either slash
 * and collapses dot segments. It also reads names given in GBK bytes. It refuses anything that
 * leaves the folder, bad names and over-long paths, and clears the output on failure. The
 * process-wide program folder and a non-ASCII program folder are tested too.
 */
#include "platform/fs/path_resolver.h"

#include "platform/fs/win_error.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::fs;

namespace {

class PathResolverTest : public testing::Test {
 protected:
  // The fixture builds a mixed-case tree, non-ASCII names and an "escape" symlink pointing into a
  // second folder outside the program folder.
  void SetUp() override {
    program_.Write("Content/ObjLib/Run.lua", "x");
    program_.Write("\xe7\x95\x8c\xe9\x9d\xa2/\xe7\x99\xbb\xe5\xbd\x95.lua", "y");  // 界面/登录.lua
    program_.Write("\xe4\xb9\x97/x.lua", "w");  // 乗/x.lua: its GBK form 81 5C ends in a backslash byte
    outside_.Write("secret.txt", "z");
    std::filesystem::create_directory_symlink(outside_.path(), program_ / "escape");
  }
  orv::test::TempFolder program_;
  orv::test::TempFolder outside_;
};

}  // namespace

TEST_F(PathResolverTest, MapsEnginePathsOrRefusesThem) {
  PathResolver resolver(program_.path());
  // "Content\\" is 8 bytes, so 8 + 251 = 259: that length is accepted (the file is merely
  // missing), while 260 bytes gives kErrorFilenameTooLong.
  const std::string longName = "Content\\" + std::string(251, 'n');  // 259 bytes
  struct Case {
    std::string enginePath;
    ResolveFor mode;
    int32_t result;
    std::string real;  // below the program folder
  } cases[] = {
      {"Content\\objlib\\run.lua", ResolveFor::kRead, 0, "Content/ObjLib/Run.lua"},
      {"CONTENT/OBJLIB/RUN.LUA", ResolveFor::kRead, 0, "Content/ObjLib/Run.lua"},
      {"\xbd\xe7\xc3\xe6\\\xb5\xc7\xc2\xbc.lua", ResolveFor::kRead, 0,
       "\xe7\x95\x8c\xe9\x9d\xa2/\xe7\x99\xbb\xe5\xbd\x95.lua"},
      {"\x81\x5c\\x.lua", ResolveFor::kRead, 0, "\xe4\xb9\x97/x.lua"},
      {".\\Content\\x\\..\\ObjLib\\Run.lua", ResolveFor::kRead, 0, "Content/ObjLib/Run.lua"},
      {program_.path() + "\\content\\objlib\\run.lua", ResolveFor::kRead, 0, "Content/ObjLib/Run.lua"},
      {"content\\objlib\\New.lua", ResolveFor::kWrite, 0, "Content/ObjLib/New.lua"},
      {"content\\objlib\\missing.lua", ResolveFor::kRead, kErrorFileNotFound, ""},
      {"content\\nowhere\\run.lua", ResolveFor::kRead, kErrorPathNotFound, ""},
      {"content\\nowhere\\new.lua", ResolveFor::kWrite, kErrorPathNotFound, ""},
      {"content\\objlib\\run.lua\\x", ResolveFor::kRead, kErrorPathNotFound, ""},
      {"..\\secret.txt", ResolveFor::kRead, kErrorAccessDenied, ""},
      {"Content\\..\\..\\secret.txt", ResolveFor::kRead, kErrorAccessDenied, ""},
      {outside_.path() + "/secret.txt", ResolveFor::kRead, kErrorAccessDenied, ""},
      {program_.path() + "x\\Content", ResolveFor::kRead, kErrorAccessDenied, ""},
      {"C:\\Windows\\win.ini", ResolveFor::kRead, kErrorAccessDenied, ""},
      {"escape\\secret.txt", ResolveFor::kRead, kErrorAccessDenied, ""},
      {"escape\\new.txt", ResolveFor::kWrite, kErrorAccessDenied, ""},
      {"bad\xff.lua", ResolveFor::kRead, kErrorInvalidName, ""},
      {std::string("nul\0x", 5), ResolveFor::kRead, kErrorInvalidName, ""},
      {longName, ResolveFor::kRead, kErrorFileNotFound, ""},
      {longName + "n", ResolveFor::kRead, kErrorFilenameTooLong, ""},
  };
  for (const auto& c : cases) {
    // Starting from a non-empty value checks that a failed resolve clears the output instead of
    // leaving the old contents.
    std::string real = "unchanged";
    EXPECT_EQ(resolver.Resolve(c.enginePath, c.mode, real), c.result) << c.enginePath;
    // On success the output is the program folder joined with the real, correctly cased relative
    // path.
    EXPECT_EQ(real, c.result == 0 ? program_ / c.real : std::string()) << c.enginePath;
  }
}

TEST_F(PathResolverTest, ProgramFolderIsProcessWide) {
  // The trailing slash is dropped, so ProgramFolder() equals the path without it.
  SetProgramFolder(program_.path() + "/");
  EXPECT_EQ(ProgramFolder(), program_.path());
  std::string real;
  // ResolveEnginePath uses the folder set above, with the same case-insensitive matching as a
  // PathResolver.
  EXPECT_EQ(ResolveEnginePath("content\\OBJLIB\\run.lua", ResolveFor::kRead, real), 0);
  EXPECT_EQ(real, program_ / "Content/ObjLib/Run.lua");
}

TEST_F(PathResolverTest, ProgramFolderWithNonAsciiNameInEitherForm) {
  const std::string utf8Folder = program_ / "\xe7\xa8\x8b\xe5\xba\x8f";  // 程序
  program_.Write("\xe7\xa8\x8b\xe5\xba\x8f/Content/a.lua", "a");
  PathResolver resolver(utf8Folder);
  // Another byte form of the folder name, which the resolver accepts as the same folder.
  const std::string gbkFolder = program_.path() + "/\xb3\xcc\xd0\xf2";
  std::string real;
  EXPECT_EQ(resolver.Resolve(utf8Folder + "\\content\\A.lua", ResolveFor::kRead, real), 0);
  EXPECT_EQ(real, utf8Folder + "/Content/a.lua");
  EXPECT_EQ(resolver.Resolve(gbkFolder + "\\content\\A.lua", ResolveFor::kRead, real), 0);
  EXPECT_EQ(real, utf8Folder + "/Content/a.lua");
  // A folder whose name merely begins with the program folder's name is outside it.
  EXPECT_EQ(resolver.Resolve(utf8Folder + "x\\content\\A.lua", ResolveFor::kRead, real), kErrorAccessDenied);
  // Climbing above the resolver's own folder is refused, even though that parent is still inside
  // the test's temporary folder.
  EXPECT_EQ(resolver.Resolve(utf8Folder + "\\..\\secret.txt", ResolveFor::kRead, real), kErrorAccessDenied);
}
