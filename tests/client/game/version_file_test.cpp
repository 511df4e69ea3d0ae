#include "client/game/version_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/fs/path_resolver.h"
#include "tests/support/temp_folder.h"

using VL3D::Game::ReadClientVersionFile;
using VL3D::Game::VersionPair;

TEST(VersionFile, ReadsThePairFromTheFileInTheProgramFolder) {
  orv::test::TempFolder folder;
  platform::fs::SetProgramFolder(folder.path());
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
    const char* client;
  } cases[] = {
      {"a.vlp", std::string("2.1,3\0\0\0\0\0\0\0\0\0\0\0", 16) + "\x4b\x04\x00", true, "2.1"},  // list after
      {"b.vlp", "1234567890123,56", true, "1234567890123"},                // no terminator
      {"c.vlp", std::string("1.0,1\0\0\0\0\0\0\0\0\0\0", 15), false, ""},  // 15 bytes
      {"d.vlp", "", false, ""},
      {"e.vlp", std::string("10\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), false, ""},  // no comma
  };
  for (const auto& c : cases) {
    folder.Write(c.name, c.bytes);
    VersionPair pair;
    EXPECT_EQ(ReadClientVersionFile(c.name, pair) == S_OK, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(pair.client, c.client);
    }
  }
  VersionPair pair;
  EXPECT_NE(ReadClientVersionFile("missing.vlp", pair), S_OK);
  // A pipe under the name is refused at once, not waited on for a writer.
  ASSERT_EQ(mkfifo((folder / "pipe.vlp").c_str(), 0600), 0);
  EXPECT_NE(ReadClientVersionFile("pipe.vlp", pair), S_OK);
  // Engine names find the file whatever its letter case.
  EXPECT_EQ(ReadClientVersionFile("B.VLP", pair), S_OK);
}
