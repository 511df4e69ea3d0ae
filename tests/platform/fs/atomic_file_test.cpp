/*
 * Tests whole-file replacement and the AtomicFileWriter behind it. A file either gets all of its
 * new content or is left as it was, and no temporary file remains after a failure or an abandoned
 * writer. The writer also supports positioned writes into a gap before its end.
 */
#include "platform/fs/atomic_file.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::fs;

namespace {

size_t FileCount(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

}  // namespace

TEST(AtomicFile, ReplacesWholeFilesOnly) {
  orv::test::TempFolder folder;
  const std::string target = folder.Write("a.txt", "old");
  // A result of 0 means success; 11 is the byte length of "new content".
  EXPECT_EQ(ReplaceFileAtomically(target, "new content", 11), 0);
  EXPECT_EQ(orv::test::ReadAll(target), "new content");
  // Empty content still creates a file, of size zero.
  EXPECT_EQ(ReplaceFileAtomically(folder / "empty.txt", "", 0), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "empty.txt"));
  EXPECT_EQ(std::filesystem::file_size(folder / "empty.txt"), 0u);

  // A writer given up before Commit leaves the target and no temporary file.
  {
    // The writer is destroyed without Commit.
    AtomicFileWriter writer;
    ASSERT_EQ(writer.Open(target), 0);
    ASSERT_TRUE(writer.Write("partial", 7));
  }
  EXPECT_EQ(orv::test::ReadAll(target), "new content");
  // Two entries means only a.txt and empty.txt: the abandoned writer left no temporary file
  // behind.
  EXPECT_EQ(FileCount(folder.path()), 2u);

  // Targets that cannot be written fail without leaving anything behind.
  EXPECT_NE(ReplaceFileAtomically(folder / "missing/a.txt", "x", 1), 0);
  std::filesystem::create_directory(folder / "dir");
  EXPECT_NE(ReplaceFileAtomically(folder / "dir", "x", 1), 0);
  // Three entries: the two files plus "dir", with no leftovers from the failed writes.
  EXPECT_EQ(FileCount(folder.path()), 3u);
}

TEST(AtomicFile, WriteAtFillsSpaceLeftBeforeTheEnd) {
  orv::test::TempFolder folder;
  AtomicFileWriter writer;
  ASSERT_EQ(writer.Open(folder / "p"), 0);
  // Position 4 leaves a four-byte gap at the start, so "tail" lands at bytes 4 to 7.
  writer.SetPosition(4);
  ASSERT_TRUE(writer.Write("tail", 4));
  ASSERT_TRUE(writer.WriteAt(0, "head", 4));
  // WriteAt does not move the position: it stays at 8, the end of "tail".
  EXPECT_EQ(writer.position(), 8u);
  ASSERT_EQ(writer.Commit(), 0);
  EXPECT_EQ(orv::test::ReadAll(folder / "p"), "headtail");
}
