#include "engine/package/package.h"

#include "engine/package/raw_deflate.h"
#include "platform/fs/path_resolver.h"
#include "tests/engine/package/golden_package.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using namespace VL3D;
using orv::test::EntryField;
using orv::test::GoldenPackage;
using orv::test::Set32;

namespace {

std::string Read(const Package& package, std::string_view path, HRESULT expected = S_OK) {
  FileBuffer out;
  EXPECT_EQ(PackageReadMember(path, package, out), expected) << path;
  if (!out.has_data()) return "<none>";
  // A zero byte sits one past the data, so a read member can also be used as a C string.
  EXPECT_EQ(out.data()[out.size()], '\0');
  return std::string(out.view());
}

}  // namespace

TEST(PackageReader, GoldenPackageReadsEveryMember) {
  Package package;
  ASSERT_EQ(PackageOpenMemory(package, GoldenPackage(), "Content.vlp"), S_OK);
  EXPECT_TRUE(package.open);
  EXPECT_EQ(package.baseName, "Content");
  EXPECT_EQ(package.index.count, 3u);  // the free slot between two entries skipped, both around it indexed
  EXPECT_EQ(Read(package, orv::test::kGoldenPathA), "xyz");
  // Member hashes ignore ASCII letter case, so any spelling of this path finds the entry.
  EXPECT_EQ(Read(package, "CONTENT\\OBJLIB\\Run.Lua"), "print(1)");
  EXPECT_EQ(Read(package, orv::test::kGoldenPathGbk), orv::test::kGoldenTextGbk);
  EXPECT_TRUE(PackageHasMember(package, "content\\objlib\\run.lua"));
  EXPECT_FALSE(PackageHasMember(package, "Content\\objlib\\run.luac"));
  // An absent member gives E_HANDLE, unlike the E_FAIL of a member whose entry is broken.
  EXPECT_EQ(Read(package, "missing", E_HANDLE), "<none>");
  // The directory lists four records, one per slot, not the three in use.
  EXPECT_EQ(PackageDirectory(package).size(), 4u);
}

TEST(PackageReader, OpensThroughTheProgramFolderIgnoringCase) {
  orv::test::TempFolder folder;
  const auto bytes = GoldenPackage();
  folder.Write("Data/Content.vlp", std::string(bytes.begin(), bytes.end()));
  platform::fs::SetProgramFolder(folder.path());
  Package package;
  // File and folder are matched ignoring case, and the backslash-ended folder reaches "Data/" on
  // disk. The name is kept as passed.
  ASSERT_EQ(PackageOpen(package, "content.VLP", "DATA\\"), S_OK);
  EXPECT_EQ(package.name, "content.VLP");
  EXPECT_EQ(Read(package, orv::test::kGoldenPathA), "xyz");
  // A failed open leaves the package closed even though it was open before.
  EXPECT_EQ(PackageOpen(package, "none.vlp", "Data\\"), E_FAIL);
  EXPECT_FALSE(package.open);
  // Folder and name together longer than 259 bytes are refused, not cut.
  EXPECT_EQ(PackageOpen(package, "Content.vlp", std::string(250, 'd') + "\\"), E_FAIL);
}

TEST(PackageReader, RefusesBrokenHeaders) {
  struct Case {
    const char* what;
    size_t offset;  // SIZE_MAX: cut the file instead
    uint32_t value;
  } cases[] = {
      {"43 bytes", SIZE_MAX, 43},
      {"wrong magic", 0, 0x564C5059},
      {"end of data past the file", orv::test::kHeaderEndOfData, 44 + 128 + 23},
      {"more entries in use than slots", orv::test::kHeaderInUse, 5},
      // 44 + 32 x slots wraps to 44 in 32 bits.
      {"directory size wraps", orv::test::kHeaderSlots, 0x08000000},
      {"directory past the data start", orv::test::kHeaderDataStart, 44 + 32 * 3},
      {"directory past the end of data", orv::test::kHeaderSlots, 6},
  };
  // Each case breaks a fresh copy, so only one field is wrong at a time. The file is 44 + 128 + 22
  // = 194 bytes, so an end of 195 is one past it, and 43 bytes is one short of the 44-byte header.
  // A data start of 140 falls inside the four-slot directory that ends at 172. Six slots push the
  // directory end to 236, past 194.
  for (const auto& c : cases) {
    auto bytes = GoldenPackage();
    if (c.offset == SIZE_MAX) {
      bytes.resize(c.value);
    } else {
      Set32(bytes, c.offset, c.value);
    }
    Package package;
    EXPECT_EQ(PackageOpenMemory(package, bytes, "Content.vlp"), E_FAIL) << c.what;
    EXPECT_FALSE(package.open) << c.what;
    // A refused open leaves nothing to look up.
    EXPECT_FALSE(PackageHasMember(package, "a")) << c.what;
  }
}

TEST(PackageReader, RefusesBrokenEntriesAndReadsTheRest) {
  struct Case {
    const char* what;
    int slot;
    int field;  // 4 offset, 5 stored, 6 unpacked
    uint32_t value;
  } cases[] = {
      {"offset + stored size wraps", 0, 4, 0xFFFFFFF0},
      {"stored size past the file", 0, 5, 1000},
      {"stored member with another unpacked size", 0, 6, 4},
      {"inflates shorter than its size", 3, 6, 25},
      {"inflates longer than its size", 3, 6, 23},
      {"claims more than any stream gives", 3, 6, 0xFFFFFFFF},
      {"stream cut short", 3, 5, 5},
  };
  for (const auto& c : cases) {
    auto bytes = GoldenPackage();
    // EntryField(slot, field) is 44 + 32 x slot + 4 x field. Slot 0 holds "a", three bytes stored
    // as is. Slot 3 holds an 11-byte stream that inflates to the 24-byte text, so 25 and 23 miss
    // by one either way. An offset of 0xFFFFFFF0 plus 3 wraps past 32 bits.
    Set32(bytes, EntryField(c.slot, c.field), c.value);
    Package package;
    ASSERT_EQ(PackageOpenMemory(package, bytes, "Content.vlp"), S_OK) << c.what;
    const char* broken = c.slot == 0 ? orv::test::kGoldenPathA : orv::test::kGoldenPathGbk;
    EXPECT_EQ(Read(package, broken, E_FAIL), "<none>") << c.what;
    // Slot 2 is untouched and must still read, so a broken entry fails only its own member.
    EXPECT_EQ(Read(package, orv::test::kGoldenPathRun), "print(1)") << c.what;
  }
}

TEST(PackageReader, FirstOfTwoEqualEntriesWins) {
  auto bytes = GoldenPackage();
  // Slot 2 takes the hashes of slot 0.
  for (int field = 0; field < 3; ++field) {
    Set32(bytes, EntryField(2, field), field == 0 ? 0x61 : field == 1 ? 0x82249440 : 0x71);
  }
  Package package;
  ASSERT_EQ(PackageOpenMemory(package, bytes, "Content.vlp"), S_OK);
  // Slot 0 is indexed first and kept, so "a" still reads its "xyz" rather than slot 2's
  // "print(1)".
  EXPECT_EQ(Read(package, "a"), "xyz");
}

TEST(PackageReader, BaseRelativeNamesNeedTheSeparator) {
  Package package;
  // Header flags 0x8000 make lookups relative to the base name "Content": either separator and any
  // case after it reach member "a".
  ASSERT_EQ(PackageOpenMemory(package, GoldenPackage(0x8000), "Content.vlp"), S_OK);
  EXPECT_EQ(Read(package, "Content\\a"), "xyz");
  EXPECT_EQ(Read(package, "CONTENT/A"), "xyz");
  // The base name alone, or followed by no separator, names no member.
  EXPECT_EQ(Read(package, "Content", E_HANDLE), "<none>");
  EXPECT_EQ(Read(package, "Contenta", E_HANDLE), "<none>");
  EXPECT_EQ(Read(package, "Conte", E_HANDLE), "<none>");
  // With those flags the bare member name no longer finds the entry.
  EXPECT_EQ(Read(package, "a", E_HANDLE), "<none>");
}

TEST(PackageReader, ClosedPackageReadsNothing) {
  Package package;
  ASSERT_EQ(PackageOpenMemory(package, GoldenPackage(), "Content.vlp"), S_OK);
  PackageCloseMapping(package);
  EXPECT_FALSE(package.open);
  // Closing the mapping also clears the header, so the magic reads zero.
  EXPECT_EQ(package.header.magic, 0u);
  EXPECT_FALSE(PackageHasMember(package, "a"));
  EXPECT_EQ(Read(package, "a", E_FAIL), "<none>");
  PackageRelease(package);
  // Reads of a closed or released package fail with E_FAIL rather than E_HANDLE.
  EXPECT_EQ(Read(package, "a", E_FAIL), "<none>");
}

TEST(RawDeflate, RoundTripsAndRefusesDamage) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
  std::vector<uint8_t> packed;
  ASSERT_EQ(DeflateRaw(text.data(), text.size(), packed), S_OK);
  // The numbered lines repeat, so the packed stream must come out shorter than the text.
  ASSERT_LT(packed.size(), text.size());
  FileBuffer out;
  ASSERT_EQ(InflateRaw(packed.data(), packed.size(), text.size(), out), S_OK);
  EXPECT_EQ(out.view(), text);
  EXPECT_EQ(out.data()[out.size()], '\0');
  // Output beyond the cap, a cut stream, nothing at all: all refused, nothing held.
  EXPECT_EQ(InflateRaw(packed.data(), packed.size(), text.size() - 1, out), E_FAIL);
  EXPECT_FALSE(out.has_data());
  EXPECT_EQ(InflateRaw(packed.data(), packed.size() / 2, text.size(), out), E_FAIL);
  EXPECT_EQ(InflateRaw(packed.data(), 0, 100, out), E_FAIL);
  EXPECT_EQ(InflateRaw(nullptr, 5, 100, out), E_FAIL);
  // An empty input deflates to a stream of nothing.
  ASSERT_EQ(DeflateRaw("", 0, packed), S_OK);
  // A zero expected size is accepted when the stream itself holds nothing.
  EXPECT_EQ(InflateRaw(packed.data(), packed.size(), 0, out), S_OK);
  EXPECT_EQ(out.size(), 0u);
}
