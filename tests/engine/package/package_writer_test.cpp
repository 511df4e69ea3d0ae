/*
 * Tests rebuilding and creating packages by writing a golden package into a temporary folder as
 * Content.vlp, applying change lists to it and reading the output back through the package reader.
 * The fixture's Apply runs PackageApplyChanges from oldPath_ to newPath_ with the settings in
 * record_. After every call it checks that the old file is byte-for-byte unchanged, and on success
 * it reads back a fixed set of names. The tests cover how change lists are applied, compression
 * chosen by extension, slot table sizing, behaviour on failure, rebuilding in place and refusal of
 * damaged old files.
 */
#include "engine/package/package_writer.h"

#include "engine/package/name_hash.h"
#include "tests/engine/package/golden_package.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace VL3D;

namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Data stays unset when no text is given, and the "records without data are ignored" case depends
// on that; an empty string instead gives an empty member. A location of 'N' marks a loose file.
ChangeRecord Change(char action, std::string name, std::optional<std::string> data = std::nullopt,
                    char location = 0) {
  ChangeRecord c;
  c.name = std::move(name);
  c.action = action;
  c.location = location;
  if (data) c.data = Bytes(*data);
  return c;
}

// Every member of a package by path, read through the reader, plus the
// deflated flag of each.
struct Contents {
  std::map<std::string, std::string> members;
  std::map<std::string, bool> deflated;
  uint32_t inUse = 0;
};

// A name that fails to read is skipped, so absent members are missing from both maps rather than
// present as empty. The deflated flag is looked up in the index by the name's hashes, and only
// after a successful read.
Contents ReadBack(const std::string& path, const std::vector<std::string>& names) {
  Contents out;
  Package package;
  EXPECT_EQ(PackageOpenFile(package, path, "Content.vlp"), S_OK);
  out.inUse = package.header.entriesInUse;
  for (const auto& name : names) {
    FileBuffer buffer;
    if (PackageReadMember(name, package, buffer) != S_OK) continue;
    out.members[name] = std::string(buffer.view());
    const PackageNameHashes h = PackageHashName(name);
    out.deflated[name] = PackageIndexFind(h.a, h.b, h.c, package.index)->deflated();
  }
  return out;
}

class PackageWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = orv::test::GoldenPackage();
    oldBytes_ = std::string(bytes.begin(), bytes.end());
    oldPath_ = folder_.Write("Content.vlp", oldBytes_);
    newPath_ = folder_ / "__Content.vlp";
  }
  // record_ carries rebuild settings such as compressExtensions, so a test can change it between
  // calls. The old file is compared even when failure is expected. An empty Contents is returned
  // on expected failure.
  Contents Apply(const std::vector<ChangeRecord>& changes, HRESULT expected = S_OK) {
    EXPECT_EQ(PackageApplyChanges(oldPath_, record_, newPath_, changes), expected);
    EXPECT_EQ(orv::test::ReadAll(oldPath_), oldBytes_);
    return expected == S_OK ? ReadBack(newPath_, names_) : Contents{};
  }
  orv::test::TempFolder folder_;
  std::string oldBytes_, oldPath_, newPath_;
  Package record_;
  // Only these names are read back, so any member outside this list would go unnoticed by the
  // comparisons.
  const std::vector<std::string> names_ = {"a", orv::test::kGoldenPathRun, orv::test::kGoldenPathGbk,
                                           "new.lua", "loose.txt"};
};

}  // namespace

TEST_F(PackageWriterTest, ChangeListsThroughTheReader) {
  const std::map<std::string, std::string> old = {{"a", "xyz"},
                                                  {orv::test::kGoldenPathRun, "print(1)"},
                                                  {orv::test::kGoldenPathGbk, orv::test::kGoldenTextGbk}};
  // The old members with some replaced (a value) or removed (no value).
  auto with = [&](std::map<std::string, std::optional<std::string>> edits) {
    auto members = old;
    for (const auto& [name, value] : edits) {
      if (value) {
        members[name] = *value;
      } else {
        members.erase(name);
      }
    }
    return members;
  };
  struct Case {
    const char* what;
    std::vector<ChangeRecord> changes;
    std::map<std::string, std::string> expected;
  } cases[] = {
      {"update of a missing member adds it", {Change('U', "new.lua", "n")}, with({{"new.lua", "n"}})},
      {"update replaces", {Change('U', "A", "abc")}, with({{"a", "abc"}})},
      {"add of an existing member replaces it", {Change('A', "a", "fresh")}, with({{"a", "fresh"}})},
      {"delete removes",
       {Change('D', orv::test::kGoldenPathRun)},
       with({{orv::test::kGoldenPathRun, std::nullopt}})},
      {"delete of a missing member does nothing", {Change('D', "nothing")}, old},
      {"loose files stay out", {Change('A', "loose.txt", "l", 'N')}, old},
      {"an empty new file is a member", {Change('A', "new.lua", "")}, with({{"new.lua", ""}})},
      {"first record of a name wins",
       {Change('D', "a"), Change('A', "a", "again"), Change('A', "new.lua", "1"),
        Change('A', "NEW.LUA", "2")},
       with({{"a", std::nullopt}, {"new.lua", "1"}})},
      {"records without data are ignored", {Change('A', "new.lua"), Change('U', "a")}, old},
  };
  for (const auto& c : cases) {
    const Contents got = Apply(c.changes);
    EXPECT_EQ(got.members, c.expected) << c.what;
    // The header's in-use count must equal the member count, so removed or repeated names must not
    // leave slots counted.
    EXPECT_EQ(got.inUse, c.expected.size()) << c.what;
  }
}

TEST_F(PackageWriterTest, CompressionFollowsTheExtensionList) {
  // 4000 repeated bytes deflate well, so a stored flag left unset means the writer chose raw
  // storage rather than failing to shrink the data.
  const std::string text(4000, 'q');
  const std::vector<ChangeRecord> changes = {Change('A', "new.lua", text), Change('A', "loose.txt", text)};
  Contents raw = Apply(changes);
  EXPECT_FALSE(raw.deflated["new.lua"]);
  // The list entry is upper case yet matches "new.lua", so extension matching ignores letter case.
  record_.compressExtensions = {"LUA"};
  Contents packed = Apply(changes);
  EXPECT_TRUE(packed.deflated["new.lua"]);
  EXPECT_FALSE(packed.deflated["loose.txt"]);
  EXPECT_EQ(packed.members["new.lua"], text);
  // Old members keep their stored form.
  EXPECT_TRUE(packed.deflated[orv::test::kGoldenPathGbk]);

  // The word is the text after the first '.' of the whole path.
  const struct {
    const char* path;
    bool compressed;
  } words[] = {{"Content\\x.Lua", true},         {"a.min.lua", false}, {"Content.d\\lua", false},
               {"Content\\ui.v2\\a.lua", false}, {"lua", false},       {"Content\\lua.", false}};
  for (const auto& w : words) EXPECT_EQ(IsCompressibleExtension(w.path, record_), w.compressed) << w.path;
}

// Three members plus the added one give four, so the writer counts in-use bits rather than
// trusting the header's count of one.
TEST_F(PackageWriterTest, SlotsFollowTheInUseBitsNotTheHeaderCount) {
  // The header claims one entry in use; three bits are set.
  auto bytes = orv::test::GoldenPackage();
  orv::test::Set32(bytes, orv::test::kHeaderInUse, 1);
  oldBytes_ = std::string(bytes.begin(), bytes.end());
  folder_.Write("Content.vlp", oldBytes_);
  const Contents got = Apply({Change('A', "new.lua", "n")});
  EXPECT_EQ(got.members.size(), 4u);
  EXPECT_EQ(got.inUse, 4u);
}

TEST_F(PackageWriterTest, SlotsGrowWithHalfSpare) {
  const struct {
    int members;
    uint32_t slots;
  } cases[] = {{0, 128}, {100, 128}, {127, 128}, {128, 193}, {200, 301}};
  for (const auto& c : cases) {
    std::vector<ChangeRecord> adds;
    for (int i = 0; i < c.members; ++i)
      adds.push_back(Change('A', "m" + std::to_string(i), std::to_string(i)));
    ASSERT_EQ(PackageCreate(newPath_, 0x8000, record_, adds), S_OK);
    Package package;
    ASSERT_EQ(PackageOpenFile(package, newPath_, "Content.vlp"), S_OK);
    EXPECT_EQ(package.header.slots, c.slots) << c.members;
    // The data starts after a 44-byte header and 32 bytes per slot, for example 44 + 32 × 128 =
    // 4140.
    EXPECT_EQ(package.header.dataStart, 44 + 32 * c.slots);
    EXPECT_EQ(package.header.flags, 0x8000u);
    EXPECT_EQ(package.header.endOfData, package.length);
    for (int i = 0; i < c.members; ++i) {
      FileBuffer out;
      // Members added as "m0", "m1" and so on are read back under the "Content\\" prefix.
      ASSERT_EQ(PackageReadMember("Content\\m" + std::to_string(i), package, out), S_OK);
      EXPECT_EQ(out.view(), std::to_string(i));
    }
  }
}

TEST_F(PackageWriterTest, FailuresLeaveOldAndNewFilesAlone) {
  // A target that cannot be written: a folder, or below a missing folder.
  std::filesystem::create_directory(newPath_);
  // The target is a folder, and it must still be a folder after the failed rebuild.
  Apply({Change('A', "new.lua", "n")}, E_FAIL);
  EXPECT_TRUE(std::filesystem::is_directory(newPath_));
  newPath_ = folder_ / "missing/__Content.vlp";
  Apply({Change('A', "new.lua", "n")}, E_FAIL);

  // A damaged old member fails the rebuild; an earlier output stays whole.
  newPath_ = folder_ / "out.vlp";
  // A good rebuild first writes out.vlp, so the later failure can be checked not to disturb an
  // existing output.
  Apply({});
  const std::string before = orv::test::ReadAll(newPath_);
  auto bytes = orv::test::GoldenPackage();
  // A huge value written into a field of the third directory entry damages that kept member, so
  // copying it fails.
  orv::test::Set32(bytes, orv::test::EntryField(2, 5), 0x7FFFFFFF);
  oldBytes_ = std::string(bytes.begin(), bytes.end());
  folder_.Write("Content.vlp", oldBytes_);
  Apply({}, E_FAIL);
  EXPECT_EQ(orv::test::ReadAll(newPath_), before);
  // Neither leaves temporary files behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_.path())) ++files;
  EXPECT_EQ(files, 3u);  // Content.vlp, __Content.vlp (the folder), out.vlp

  oldPath_ = folder_ / "none.vlp";
  // A missing old package fails even with no changes.
  EXPECT_EQ(PackageApplyChanges(oldPath_, record_, newPath_, {}), E_FAIL);
}

TEST_F(PackageWriterTest, RebuildsInPlace) {
  // Old and new paths are the same. The three golden members plus new.lua must give four.
  newPath_ = oldPath_;
  EXPECT_EQ(PackageApplyChanges(oldPath_, record_, newPath_, {Change('A', "new.lua", "n")}), S_OK);
  EXPECT_EQ(ReadBack(oldPath_, names_).members.size(), 4u);
}

TEST_F(PackageWriterTest, RefusesOldFilesTheReaderRefuses) {
  struct Case {
    const char* what;
    size_t offset;  // SIZE_MAX: cut the file instead
    uint32_t value;
  } cases[] = {
      {"43 bytes", SIZE_MAX, 43},
      {"wrong magic", 0, 0x564C5059},
      {"directory size wraps", orv::test::kHeaderSlots, 0x08000000},
      {"end of data past the file", orv::test::kHeaderEndOfData, 0xFFFFFFFF},
      {"kept member past the file", orv::test::EntryField(0, 4), 0xFFFFFFF0},
  };
  for (const auto& c : cases) {
    auto bytes = orv::test::GoldenPackage();
    if (c.offset == SIZE_MAX) {
      bytes.resize(c.value);
    } else {
      orv::test::Set32(bytes, c.offset, c.value);
    }
    oldBytes_ = std::string(bytes.begin(), bytes.end());
    folder_.Write("Content.vlp", oldBytes_);
    Apply({Change('A', "new.lua", "n")}, E_FAIL);
    // A refused old file must not leave any output file behind.
    EXPECT_FALSE(std::filesystem::exists(newPath_)) << c.what;
  }
}
