/*
 * Table tests of the rules for names in the update list: which names may be written under the
 * program folder, and which count as package members, updater-owned files or programs. They also
 * cover how names are made printable and turned into URL paths. GBK double-byte names recur, so
 * several rules are checked on a trail byte that equals a separator.
 */
#include "updater/core/listed_names.h"

#include <gtest/gtest.h>

namespace Wendrel {
namespace {

TEST(ListedNames, RefusesNamesThatLeaveTheProgramFolder) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Refused are empty names, any . or .. segment, leading separators, drive prefixes, empty
  // segments from a trailing or doubled separator, control bytes and a cut-off double-byte
  // character; dots inside a segment and a colon after the first segment pass.
  const Case cases[] = {
      {"content\\ui\\main.lua", true},
      {"bin/readme.txt", true},
      {"a..b\\c...d", true},
      {"\xb1\x5c\xc3\xfb.txt", true},  // a GBK character whose second byte is '\'
      {"notes\\10:30.txt", true},      // a colon is an ordinary character here
      {"data\\C:\\x", true},
      {"", false},
      {"..\\evil.txt", false},
      {"content\\..\\..\\evil.txt", false},
      {"content/../evil.txt", false},
      {".\\x", false},
      {"\\etc\\passwd", false},
      {"/etc/passwd", false},
      {"\\\\server\\share\\x", false},
      {"C:\\Windows\\x", false},
      {"c:x", false},
      {"dir\\", false},
      {"dir\\\\x", false},
      {"a\nb", false},
      {"\xb1", false},  // a lead byte without its trail byte
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeListedName(c.name), c.safe) << c.name;
}

TEST(ListedNames, PackageMembersBeginWithContentInAnyCase) {
  EXPECT_TRUE(IsPackageMemberName("content\\a.lua"));
  EXPECT_TRUE(IsPackageMemberName("CONTENT\\ui\\b.xml"));
  EXPECT_FALSE(IsPackageMemberName("content.txt"));
  EXPECT_FALSE(IsPackageMemberName("contents\\a.lua"));
  EXPECT_FALSE(IsPackageMemberName("bin\\content\\a.lua"));
}

TEST(ListedNames, UpdaterOwnFilesAndProgramsAreKnownInAnyCase) {
  for (const char* own : {"Wendrel.lock", "content.VLP", "__Content.vlp", "CONTENT_BAK.vlp"}) {
    EXPECT_TRUE(IsUpdaterOwnFileName(own)) << own;
  }
  for (const char* other : {"config.vlp", "data\\Content.vlp", "Content.vlp.txt"}) {
    EXPECT_FALSE(IsUpdaterOwnFileName(other)) << other;
  }
  for (const char* program : {"Orvine", "wendrel.exe", "DASTREL", "bin\\Orvine.EXE"}) {
    EXPECT_TRUE(IsProgramFileName(program)) << program;
  }
  for (const char* other : {"Orvine.txt", "orvine2", ".exe", "readme.txt"}) {
    EXPECT_FALSE(IsProgramFileName(other)) << other;
  }
}

TEST(ListedNames, PrintableNameEscapesControlBytesOnly) {
  EXPECT_EQ(PrintableName("a\x1b[2Jb\n\x7f.txt"), "a\\x1B[2Jb\\x0A\\x7F.txt");
  EXPECT_EQ(PrintableName("dir\\\xb5\xc7.lua"), "dir\\\xb5\xc7.lua");
}

TEST(ListedNames, UrlPathEncodesEveryReservedByte) {
  EXPECT_EQ(ListedNameUrlPath("content\\ui\\main.lua"), "content/ui/main.lua");
  EXPECT_EQ(ListedNameUrlPath("a b#c?d%e&f.txt"), "a%20b%23c%3Fd%25e%26f.txt");
  // The 0x5C trail byte is escaped as %5C together with its pair, not turned into a slash; only
  // the real separator becomes '/', and '~' passes unescaped.
  EXPECT_EQ(ListedNameUrlPath("\xb1\x5c\xc3\xfb\\x~y"), "%B1%5C%C3%FB/x~y");
}

}  // namespace
}  // namespace Wendrel
