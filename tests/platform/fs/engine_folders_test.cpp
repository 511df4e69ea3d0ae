/*
 * Tests creating engine folders below the program folder. GBK multibyte characters whose trail
 * byte is a backslash are kept whole, and an existing folder is matched regardless of letter case.
 * Any path that leads outside the program folder, through "..", a symlink or an absolute path, is
 * refused. It also tests the GBK-aware parent-folder helper.
 */
#include "platform/fs/engine_folders.h"

#include "platform/fs/win_error.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::fs;

namespace {

// 礬 is B5 5C in GBK: its second byte is a backslash.
constexpr char kAlumGbk[] = "\xb5\x5c";
// The UTF-8 bytes under which the same character appears on disk.
constexpr char kAlumUtf8[] = "\xe7\xa4\xac";

size_t EntryCount(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

}  // namespace

TEST(EngineFoldersTest, MakesEachFolderWithoutSplittingGbkCharacters) {
  orv::test::TempFolder program;
  PathResolver resolver(program.path());
  // If the character's 5C trail byte were taken as a separator, extra folders would appear; the
  // checks below expect exactly one top-level entry.
  ASSERT_EQ(MakeEngineFolders(resolver, std::string(kAlumGbk) + "\\sub\\" + kAlumGbk), 0);
  EXPECT_TRUE(std::filesystem::is_directory(program / (std::string(kAlumUtf8) + "/sub/" + kAlumUtf8)));
  EXPECT_EQ(EntryCount(program.path()), 1u);
  // Existing folders are fine, and one in another letter case is reused.
  std::filesystem::create_directory(program / "Cache");
  ASSERT_EQ(MakeEngineFolders(resolver, "cache\\1001"), 0);
  // Upper case and a trailing backslash reach the same existing Cache folder, so nothing new is
  // made.
  ASSERT_EQ(MakeEngineFolders(resolver, "CACHE\\1001\\"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(program / "Cache/1001"));
  // Two entries: the GBK-named folder and Cache, with no lowercase "cache" beside it.
  EXPECT_EQ(EntryCount(program.path()), 2u);
  EXPECT_EQ(EntryCount(program / "Cache"), 1u);
}

TEST(EngineFoldersTest, RefusesFoldersOutsideTheProgramFolder) {
  orv::test::TempFolder program;
  orv::test::TempFolder outside;
  std::filesystem::create_directory_symlink(outside.path(), program / "escape");
  program.Write("file.txt", "x");
  PathResolver resolver(program.path());
  // Each way out of the program folder (climbing above it, a symlink, or an absolute outside path)
  // gives kErrorAccessDenied.
  EXPECT_EQ(MakeEngineFolders(resolver, "..\\made"), kErrorAccessDenied);
  EXPECT_EQ(MakeEngineFolders(resolver, "a\\..\\..\\made"), kErrorAccessDenied);
  EXPECT_EQ(MakeEngineFolders(resolver, "escape\\made"), kErrorAccessDenied);
  EXPECT_EQ(MakeEngineFolders(resolver, outside.path() + "\\made"), kErrorAccessDenied);
  // A plain file in the middle of the path fails, but with a code the test does not pin down.
  EXPECT_NE(MakeEngineFolders(resolver, "file.txt\\made"), 0);
  EXPECT_EQ(EntryCount(outside.path()), 0u);
  // Nothing was created in the parent of the program folder either.
  EXPECT_FALSE(std::filesystem::exists(program.path() + "/../made"));
}

TEST(EngineFoldersTest, ParentFolderKeepsGbkCharactersWhole) {
  struct Case {
    std::string path;
    std::string parent;
  } cases[] = {
      {"a\\b\\c.txt", "a\\b"},
      {"a/b.txt", "a"},
      {"c.txt", ""},
      {std::string(kAlumGbk) + ".txt", ""},
      {std::string("a\\") + kAlumGbk + "\\x.txt", std::string("a\\") + kAlumGbk},
      {"", ""},
  };
  // Either slash kind splits the path, and a name with no separator has an empty parent. The GBK
  // character's 5C byte is never taken as a split, as the kAlumGbk + ".txt" case shows.
  for (const auto& c : cases) EXPECT_EQ(EngineParentFolder(c.path), c.parent) << c.path;
}
