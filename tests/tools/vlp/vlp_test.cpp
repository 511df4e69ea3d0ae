/*
 * Runs the vlp command-line tool as a child process against scratch folders, then checks its exit
 * codes, its outputs and the packages it writes, reading some packages back through the engine's
 * package index. Before each test the fixture writes four files into content_: one empty, two of
 * 3000 repeated bytes, and one under a non-ASCII folder name. Tests create Content.vlp from them,
 * then cat, verify, list versions or apply changes. Exit code 0 is success, 1 a failed operation
 * or bad input, and 2 a usage error. Failed create and apply runs must leave no target behind.
 */
#include "engine/package/name_hash.h"
#include "engine/package/package.h"
#include "engine/package/raw_deflate.h"
#include "platform/text/codepage.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace VL3D;

namespace {

using Result = orv::test::ProgramRun;

// Runs the tool with the arguments (no shell) and collects its outputs.
Result Vlp(const orv::test::TempFolder& scratch, std::vector<std::string> args) {
  // VLP_PROGRAM becomes argv[0], so callers pass only the subcommand and its operands.
  args.insert(args.begin(), VLP_PROGRAM);
  return orv::test::RunProgram(std::move(args), scratch);
}

// The path is relative to the content root with forward slashes; it serves both to write the file
// and as a cat argument.
const char kRunLua[] = "Content/objlib/run.lua";
const char kGbkLuaUtf8[] = "Content/\xe7\x95\x8c\xe9\x9d\xa2/\xe7\x99\xbb\xe5\xbd\x95.lua";  // 界面/登录.lua
// The name the Deflated lookups use for kGbkLuaUtf8's file: backslash separators and non-UTF-8
// name bytes; CreateCatVerify needs this lookup to find a deflated member.
const char kGbkLuaMember[] = "Content\\\xbd\xe7\xc3\xe6\\\xb5\xc7\xc2\xbc.lua";

class VlpTest : public testing::Test {
 protected:
  void SetUp() override {
    // At 3000 bytes run.lua and readme.txt are worth compressing; by default the .lua member is
    // deflated and the .txt member is stored, as CreateCatVerify checks.
    content_.Write(kRunLua, std::string(3000, 'p'));
    content_.Write(kGbkLuaUtf8, "print(1)");
    content_.Write("Content/readme.txt", std::string(3000, 't'));
    // A zero-length member, which the damage test places before run.lua.
    content_.Write("Content/empty.xml", "");
  }
  // Hashes the member name into three values and finds the index entry by them; a missing entry
  // gives false, while a failed open or lookup also records a non-fatal test failure.
  bool Deflated(const std::string& package, std::string_view member) {
    Package p;
    EXPECT_EQ(PackageOpenFile(p, package, "Content.vlp"), S_OK);
    PackageNameHashes h;
    EXPECT_TRUE(PackageLookupHashes(p, member, h));
    const PackageEntry* e = PackageIndexFind(h.a, h.b, h.c, p.index);
    return e != nullptr && e->deflated();
  }
  // scratch_ is handed to every run, content_ holds the input tree, and out_ receives packages and
  // lists.
  orv::test::TempFolder scratch_, content_, out_;
};

}  // namespace

TEST_F(VlpTest, CreateCatVerify) {
  const std::string package = out_ / "Content.vlp";
  ASSERT_EQ(Vlp(scratch_, {"create", package, content_.path()}).exit, 0);
  const Result cat = Vlp(scratch_, {"cat", package, kGbkLuaUtf8});
  EXPECT_EQ(cat.exit, 0);
  EXPECT_EQ(cat.out, "print(1)");
  // Lookup ignores case and takes backslashes, so this differently cased name still returns
  // run.lua's 3000 bytes.
  EXPECT_EQ(Vlp(scratch_, {"cat", package, "content\\OBJLIB\\run.lua"}).out, std::string(3000, 'p'));
  // Only the exit code is checked here, since the member is empty.
  EXPECT_EQ(Vlp(scratch_, {"cat", package, "Content/empty.xml"}).exit, 0);
  EXPECT_TRUE(Deflated(package, "Content\\objlib\\run.lua"));
  EXPECT_TRUE(Deflated(package, kGbkLuaMember));
  EXPECT_FALSE(Deflated(package, "Content\\readme.txt"));
  const Result verify = Vlp(scratch_, {"verify", package});
  EXPECT_EQ(verify.exit, 0);
  // Without --against, verify only checks that each member reads, as its message says.
  EXPECT_EQ(verify.out, "4 members, all readable (contents not checked: see --against)\n");

  // A missing member exits 1 with nothing on stdout and a message on stderr.
  const Result missing = Vlp(scratch_, {"cat", package, "Content/none.lua"});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("no member 'Content/none.lua'"), std::string::npos) << missing.err;
}

// With --base-relative and content_/Content as the root, members keep the Content/ prefix, so the
// name without it is absent. --deflate TXT replaces the default list and matches .txt regardless
// of case, so readme.txt is deflated and run.lua is not.
TEST_F(VlpTest, BaseRelativeAndDeflateList) {
  const std::string package = out_ / "Content.vlp";
  ASSERT_EQ(
      Vlp(scratch_, {"create", package, content_ / "Content", "--base-relative", "--deflate", "TXT"}).exit,
      0);
  EXPECT_EQ(Vlp(scratch_, {"cat", package, "Content/objlib/run.lua"}).out, std::string(3000, 'p'));
  EXPECT_EQ(Vlp(scratch_, {"cat", package, "objlib/run.lua"}).exit, 1);
  EXPECT_TRUE(Deflated(package, "Content\\readme.txt"));
  EXPECT_FALSE(Deflated(package, "Content\\objlib\\run.lua"));
}

TEST_F(VlpTest, DamageAndBadInputAreReportedWithoutPartialOutput) {
  const std::string package = out_ / "Content.vlp";
  ASSERT_EQ(Vlp(scratch_, {"create", package, content_.path()}).exit, 0);
  // Spoil run.lua, the first member with data (after the empty one): its
  // stream starts right after the directory.
  std::string bytes = orv::test::ReadAll(package);
  // 44 + 32 * 128 = 4140, so bytes 4140 through 4147 become 0xff.
  const size_t dataStart = 44 + 32 * 128;
  for (size_t i = dataStart; i < dataStart + 8; ++i) bytes[i] = '\xff';
  const std::string damaged = out_.Write("damaged.vlp", bytes);
  const Result verify = Vlp(scratch_, {"verify", damaged});
  EXPECT_EQ(verify.exit, 1);
  // The report names the damaged slot by its three hashes and then counts the damaged members.
  EXPECT_NE(verify.err.find("slot 1 (hashes 333db76a 82011691 bfde2474"), std::string::npos) << verify.err;
  EXPECT_NE(verify.err.find("1 of 4 members are damaged"), std::string::npos) << verify.err;
  const Result cat = Vlp(scratch_, {"cat", damaged, kRunLua});
  EXPECT_EQ(cat.exit, 1);
  EXPECT_EQ(cat.out, "");
  EXPECT_NE(cat.err.find("is damaged"), std::string::npos) << cat.err;
  // A plain .lua file given as the package and a path that does not exist both fail verify with
  // exit 1.
  EXPECT_EQ(Vlp(scratch_, {"verify", content_ / kRunLua}).exit, 1);
  EXPECT_EQ(Vlp(scratch_, {"verify", out_ / "none.vlp"}).exit, 1);

  // Names that cannot be members, and targets that cannot be written: no file left.
  orv::test::TempFolder clash, emoji;
  // Two names that differ only in case would map to one member, because lookup ignores case, so
  // create must refuse the folder.
  clash.Write("a.lua", "1");
  clash.Write("A.LUA", "2");
  // A file with a four-byte UTF-8 emoji name, which create also refuses.
  emoji.Write("\xf0\x9f\x98\x80.lua", "1");
  const struct {
    std::vector<std::string> args;
    std::string target;
  } failures[] = {
      {{"create", out_ / "clash.vlp", clash.path()}, out_ / "clash.vlp"},
      {{"create", out_ / "emoji.vlp", emoji.path()}, out_ / "emoji.vlp"},
      {{"create", out_ / "missing/x.vlp", content_.path()}, out_ / "missing"},
      {{"create", out_ / "x.vlp", content_ / "none"}, out_ / "x.vlp"},
  };
  for (const auto& f : failures) {
    const Result r = Vlp(scratch_, f.args);
    EXPECT_EQ(r.exit, 1) << f.args[2];
    // Every error message starts with "vlp: ".
    EXPECT_EQ(r.err.rfind("vlp: ", 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(f.target)) << f.target;
  }
  // A cat with no member name and an unknown subcommand are both usage errors, with exit code 2.
  EXPECT_EQ(Vlp(scratch_, {"cat", package}).exit, 2);
  EXPECT_EQ(Vlp(scratch_, {"frobnicate"}).exit, 2);
}

// versions prints one "name:md5" line per file, empty files included, with backslash separators
// and CRLF endings, sorted by byte value: "B" (0x42) before "a" (0x61) before "b" (0x62).
TEST_F(VlpTest, VersionsListsNamesInUtf8WithMd5) {
  orv::test::TempFolder folder;
  folder.Write("b/\xe7\x99\xbb.lua", "print(1)");  // 登
  folder.Write("a.txt", "");
  folder.Write("B/x", "x");
  const Result r = Vlp(scratch_, {"versions", folder.path()});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out,
            "B\\x:9dd4e461268c8034f5c8564e155c67a6\r\n"
            "a.txt:d41d8cd98f00b204e9800998ecf8427e\r\n"
            "b\\\xe7\x99\xbb.lua:186bdbe41e79ea696410ba0a9e8d2762\r\n");
}

// apply compares the two lists. run.lua's digest changed, so it is updated; new/file.lua is only
// in the new list, so it is added; empty.xml is only in the old list, so it is deleted. The other
// members are copied from the old package, which stays byte for byte as before.
TEST_F(VlpTest, ApplyRebuildsFromTwoVersionLists) {
  const std::string package = out_ / "Content.vlp";
  ASSERT_EQ(Vlp(scratch_, {"create", package, content_.path()}).exit, 0);
  const std::string before = orv::test::ReadAll(package);
  const std::string oldList = out_.Write("old.txt", Vlp(scratch_, {"versions", content_.path()}).out);

  orv::test::TempFolder next;
  next.Write(kRunLua, "changed");       // update
  next.Write(kGbkLuaUtf8, "print(1)");  // unchanged
  next.Write("Content/readme.txt", std::string(3000, 't'));
  next.Write("Content/new/file.lua", "added");  // add; empty.xml is deleted
  const std::string newList = out_.Write("new.txt", Vlp(scratch_, {"versions", next.path()}).out);

  const std::string rebuilt = out_ / "rebuilt.vlp";
  const Result r = Vlp(scratch_, {"apply", package, next.path(), oldList, newList, rebuilt});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "1 added, 1 updated, 1 deleted\n");
  EXPECT_EQ(orv::test::ReadAll(package), before);
  EXPECT_EQ(Vlp(scratch_, {"cat", rebuilt, kRunLua}).out, "changed");
  EXPECT_EQ(Vlp(scratch_, {"cat", rebuilt, "Content/new/file.lua"}).out, "added");
  EXPECT_EQ(Vlp(scratch_, {"cat", rebuilt, kGbkLuaUtf8}).out, "print(1)");
  EXPECT_EQ(Vlp(scratch_, {"cat", rebuilt, "Content/empty.xml"}).exit, 1);
  // An added .lua member is deflated by the same default as create.
  EXPECT_TRUE(Deflated(rebuilt, "Content\\new\\file.lua"));

  // A changed file missing from the changes folder stops everything.
  std::filesystem::remove(next / "Content/new/file.lua");
  const std::string failed = out_ / "failed.vlp";
  EXPECT_EQ(Vlp(scratch_, {"apply", package, next.path(), oldList, newList, failed}).exit, 1);
  EXPECT_FALSE(std::filesystem::exists(failed));
}

// The package sits inside the folder it packs. The second create must ignore the first run's
// Content.vlp, so there are still 4 members and no Content.vlp member.
TEST_F(VlpTest, CreateSkipsItsOwnPackageInTheFolder) {
  const std::string package = content_ / "Content.vlp";
  ASSERT_EQ(Vlp(scratch_, {"create", package, content_.path()}).exit, 0);
  ASSERT_EQ(Vlp(scratch_, {"create", package, content_.path()}).exit, 0);
  EXPECT_EQ(Vlp(scratch_, {"verify", package}).out,
            "4 members, all readable (contents not checked: see --against)\n");
  EXPECT_EQ(Vlp(scratch_, {"cat", package, "Content.vlp"}).exit, 1);
}

TEST_F(VlpTest, ApplyFailuresLeaveNoOutput) {
  const std::string package = out_ / "Content.vlp";
  ASSERT_EQ(Vlp(scratch_, {"create", package, content_.path()}).exit, 0);
  const std::string list = out_.Write("list.txt", Vlp(scratch_, {"versions", content_.path()}).out);
  std::string broken = orv::test::ReadAll(package);
  // Changing the first byte is enough for the package to be refused as unreadable.
  broken[0] = 'Y';
  const std::string brokenPackage = out_.Write("broken.vlp", broken);
  const std::string target = out_ / "out.vlp";
  // In order: a broken package, a missing package, a missing old list, a folder given as the new
  // list, a folder given as the target, and versions of a missing folder.
  const std::vector<std::vector<std::string>> failures = {
      {"apply", brokenPackage, content_.path(), list, list, target},
      {"apply", out_ / "none.vlp", content_.path(), list, list, target},
      {"apply", package, content_.path(), out_ / "none.txt", list, target},
      {"apply", package, content_.path(), list, content_.path(), target},
      {"apply", package, content_.path(), list, list, content_.path()},
      {"versions", content_ / "none"},
  };
  for (const auto& args : failures) {
    const Result r = Vlp(scratch_, args);
    EXPECT_EQ(r.exit, 1) << args[1] << " " << r.err;
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_EQ(r.err.rfind("vlp: ", 0), 0u) << r.err;
    // target is never created, whichever argument failed.
    EXPECT_FALSE(std::filesystem::exists(target)) << args[1];
  }
  // The folder given as a target in one case survives the failed run.
  EXPECT_TRUE(std::filesystem::is_directory(content_.path()));
}

// A stored member whose bytes were changed still reads; only its digest in a
// version list shows it. The list may be a version file or a printed list.
TEST_F(VlpTest, VerifyAgainstAListNamesTheMembersWhoseBytesChanged) {
  const std::string package = out_ / "Content.vlp";
  ASSERT_EQ(Vlp(scratch_, {"create", package, content_.path()}).exit, 0);
  // The extra entry names a file that is not in the package; verify counts it as one listed name
  // not found, not as a mismatch.
  const std::string list = out_.Write("list.txt", Vlp(scratch_, {"versions", content_.path()}).out +
                                                      "loose.txt:0123456789abcdef0123456789abcdef\r\n");
  // The same list as a version file (config.vlp's form), in the engine's GBK.
  std::vector<uint8_t> deflated;
  // The version-file form is 16 zero bytes followed by the GBK text of the list, raw-deflated.
  const std::string gbk = platform::text::Utf8ToGbk(orv::test::ReadAll(list));
  ASSERT_EQ(DeflateRaw(gbk.data(), gbk.size(), deflated), S_OK);
  const std::string versionFile =
      out_.Write("config.vlp", std::string(16, '\0') + std::string(deflated.begin(), deflated.end()));
  // Both list forms must give the same verdict.
  for (const std::string& against : {list, versionFile}) {
    const Result sound = Vlp(scratch_, {"verify", package, "--against", against});
    EXPECT_EQ(sound.exit, 0) << sound.err;
    EXPECT_EQ(sound.out,
              "4 members, all readable; 4 listed members match the list (1 listed names are not in it)\n");
  }

  // Flip one byte of readme.txt, stored raw: the last member written.
  std::string bytes = orv::test::ReadAll(package);
  // readme.txt is stored raw, so its 3000 't' bytes appear as-is in the package; the last such run
  // is located and its byte 1500 changed.
  const size_t at = bytes.rfind(std::string(3000, 't'));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1500] = 'u';
  const std::string flipped = out_.Write("flipped.vlp", bytes);
  // A stored member has no compressed stream to fail, so only the digest comparison catches the
  // change.
  EXPECT_EQ(Vlp(scratch_, {"verify", flipped}).exit, 0);  // every member still reads
  const Result found = Vlp(scratch_, {"verify", flipped, "--against", versionFile});
  EXPECT_EQ(found.exit, 1);
  EXPECT_NE(found.err.find("'Content\\readme.txt' does not match its digest in the list"), std::string::npos)
      << found.err;
  EXPECT_NE(found.err.find("1 of 4 listed members do not match the list"), std::string::npos) << found.err;
}

// Each help word prints option help to stdout with exit 0. A misspelled option or unknown
// top-level flag is named on stderr; create and --version exit 2, while verify's exit code is not
// checked.
TEST_F(VlpTest, HelpAndUnknownOptionsAreAnswered) {
  for (const char* word : {"help", "--help", "-h"}) {
    const Result help = Vlp(scratch_, {word});
    EXPECT_EQ(help.exit, 0) << word;
    EXPECT_NE(help.out.find("--base-relative: "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--against LIST"), std::string::npos) << help.out;
  }
  const Result create = Vlp(scratch_, {"create", out_ / "x.vlp", content_.path(), "--deflat", "lua"});
  EXPECT_EQ(create.exit, 2);
  EXPECT_NE(create.err.find("unknown option '--deflat'"), std::string::npos) << create.err;
  const Result verify = Vlp(scratch_, {"verify", out_ / "x.vlp", "--agains", "list"});
  EXPECT_NE(verify.err.find("unknown option '--agains'"), std::string::npos) << verify.err;
  const Result top = Vlp(scratch_, {"--version"});
  EXPECT_EQ(top.exit, 2);
  EXPECT_NE(top.err.find("unknown option '--version'"), std::string::npos) << top.err;
}
