/*
 * Tests the disk-file layer against a temporary program folder registered with SetProgramFolder:
 * whole-file loads into a FileBuffer, reads into a caller's fixed buffer, and whole-file writes.
 * Paths are given with backslashes and in any letter case, yet must find the files written with
 * forward slashes and mixed case. Each test checks the HRESULT for the normal case and for
 * folders, pipes, missing files, small buffers, null pointers and paths that climb above the
 * program folder.
 */
#include "engine/file/disk_file.h"

#include "platform/fs/mapped_file.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/win_error.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

using namespace VL3D;

TEST(DiskFile, ReadsWholeFilesWithATerminator) {
  orv::test::TempFolder program;
  program.Write("Saved/Table.lua", "t = 1");
  platform::fs::SetProgramFolder(program.path());
  FileBuffer out;
  ASSERT_EQ(LoadDiskFile("saved\\table.lua", out), S_OK);
  EXPECT_EQ(out.view(), "t = 1");
  // The buffer holds one byte past the five-character text, and that byte is zero, so the data can
  // be used as a C string.
  EXPECT_EQ(out.data()[5], '\0');
  EXPECT_EQ(ReadFileToBuffer("saved\\none.lua", out), platform::fs::kErrorFileNotFound);
  // The same buffer was filled by the load above, so this shows that a failed read empties it
  // rather than leaving the old contents.
  EXPECT_FALSE(out.has_data());
  EXPECT_EQ(LoadDiskFile("saved", out), E_HANDLE);  // a folder has no size to read
  // A pipe under a file's name is refused at once, not waited on.
  ASSERT_EQ(mkfifo((program / "Saved/pipe").c_str(), 0600), 0);
  EXPECT_EQ(LoadDiskFile("saved\\pipe", out), E_HANDLE);
  uint32_t size = 0;
  char small[8];
  EXPECT_EQ(ReadFileIntoBuffer("saved\\pipe", small, sizeof small, &size), E_HANDLE);
  platform::fs::MappedFile mapped;
  // The mapping layer also refuses the pipe, returning nonzero instead of blocking on it.
  EXPECT_NE(mapped.Open(program / "Saved/pipe"), 0);
}

TEST(DiskFile, ReadIntoCallersBufferChecksLimitAndCapacity) {
  orv::test::TempFolder program;
  platform::fs::SetProgramFolder(program.path());
  // 0xFFFFF bytes plus a terminator exactly fill the 0x100000-byte buffer, yet that file is
  // refused while the 0xFFFFE one loads, so a size limit, not capacity, decides the first case.
  program.Write("limit", std::string(0xFFFFF, 'x'));
  program.Write("below", std::string(0xFFFFE, 'y'));
  program.Write("small", "abc");
  std::vector<char> buffer(0x100000, '\x7f');
  uint32_t size = 99;
  EXPECT_EQ(ReadFileIntoBuffer("limit", buffer.data(), buffer.size(), &size), E_UNEXPECTED);
  ASSERT_EQ(ReadFileIntoBuffer("below", buffer.data(), buffer.size(), &size), S_OK);
  EXPECT_EQ(size, 0xFFFFEu);
  EXPECT_EQ(buffer[0xFFFFE], '\0');
  // A buffer too small is never written past its end.
  char small[4] = {'1', '2', '3', '4'};
  EXPECT_EQ(ReadFileIntoBuffer("below", small, sizeof small, &size), E_BUFFER_TOO_SMALL);
  // Three bytes of text need four with the terminator, so a capacity of 3 fails and 4 succeeds.
  EXPECT_EQ(ReadFileIntoBuffer("small", small, 3, &size), E_BUFFER_TOO_SMALL);
  ASSERT_EQ(ReadFileIntoBuffer("small", small, 4, &size), S_OK);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(ReadFileIntoBuffer("small", nullptr, 4, &size), E_POINTER);
  EXPECT_EQ(ReadFileIntoBuffer("small", small, 4, nullptr), E_POINTER);
}

TEST(DiskFile, WritesReplaceWholeFiles) {
  orv::test::TempFolder program;
  platform::fs::SetProgramFolder(program.path());
  program.Write("Saved/old.lua", "old");
  EXPECT_EQ(WriteWholeFile("SAVED\\old.lua", 3, "new"), S_OK);
  EXPECT_EQ(orv::test::ReadAll(program / "Saved/old.lua"), "new");
  EXPECT_EQ(SaveBufferToFile("saved\\empty.lua", 0, ""), S_OK);
  EXPECT_EQ(std::filesystem::file_size(program / "Saved/empty.lua"), 0u);
  // A null pointer is refused even at length zero, unlike the empty string written above.
  EXPECT_EQ(WriteWholeFile("saved\\x.lua", 0, nullptr), E_POINTER);
  EXPECT_EQ(WriteWholeFile("nowhere\\x.lua", 1, "x"), platform::fs::kErrorPathNotFound);
  // A missing folder and a ".." step above the program folder give different errors.
  EXPECT_EQ(WriteWholeFile("..\\x.lua", 1, "x"), platform::fs::kErrorAccessDenied);
}
