// Which downloaded bytes count as a whole program of this machine: a real
// program, and the same bytes cut, retargeted or with tables moved out of
// reach.
#include "platform/process/program_image.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "tests/support/small_program.h"

namespace platform::process {
namespace {

using FileHeader = ElfW(Ehdr);
using SectionHeader = ElfW(Shdr);

// Put stops the test through ASSERT_LE if the value would overrun the bytes, then copies the value
// in unaligned.
template <typename T>
void Put(std::string& bytes, size_t offset, T value) {
  ASSERT_LE(offset + sizeof value, bytes.size());
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Get does not check bounds; it is only used on header fields once the size is checked, and on
// fields inside the fixture.
template <typename T>
T Get(const std::string& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// A machine that is not this one.
#if defined(__aarch64__)
constexpr uint16_t kOtherMachine = EM_X86_64;
#else
// A machine other than the one the test is built for, so the retargeted copy always fails.
constexpr uint16_t kOtherMachine = EM_AARCH64;
#endif

TEST(ProgramImage, OnlyAWholeProgramOfThisMachinePasses) {
  const std::string program = orv::test::SmallProgramBytes();
  ASSERT_GT(program.size(), sizeof(FileHeader));
  // Each field is read at its offsetof position with its own type, so ElfW gives the right widths
  // on 32- and 64-bit builds alike.
  const auto sectionTable = Get<decltype(FileHeader::e_shoff)>(program, offsetof(FileHeader, e_shoff));
  const auto programTable = Get<decltype(FileHeader::e_phoff)>(program, offsetof(FileHeader, e_phoff));
  const auto programCount = Get<decltype(FileHeader::e_phnum)>(program, offsetof(FileHeader, e_phnum));
  const auto sectionCount = Get<decltype(FileHeader::e_shnum)>(program, offsetof(FileHeader, e_shnum));
  // The section table ends exactly at the last byte, so dropping a single byte cuts into it.
  ASSERT_EQ(sectionTable + sectionCount * sizeof(SectionHeader), program.size())
      << "the fixture's section table is its last part";
  const size_t programTableEnd = programTable + programCount * sizeof(ElfW(Phdr));
  // The program header table lies inside the first 1,000 bytes, so that cut fails on later parts
  // only.
  ASSERT_LT(programTableEnd, 1000u);

  using Edit = std::function<void(std::string&)>;
  // Each case edits a fresh copy of the fixture; the capturing edits use sectionTable read above.
  const struct {
    const char* name;
    Edit edit;
    ProgramImageCheck expected;
  } cases[] = {
      {"the program as it is", [](std::string&) {}, ProgramImageCheck::kWhole},
      {"as a fixed-address program",
       [](std::string& b) { Put<uint16_t>(b, offsetof(FileHeader, e_type), ET_EXEC); },
       ProgramImageCheck::kWhole},
      {"without a section table",
       [](std::string& b) {
         // With offset and count both zeroed there is no section table at all, which a whole
         // program may lack.
         Put<decltype(FileHeader::e_shoff)>(b, offsetof(FileHeader, e_shoff), 0);
         Put<uint16_t>(b, offsetof(FileHeader, e_shnum), 0);
       },
       ProgramImageCheck::kWhole},
      {"nothing", [](std::string& b) { b.clear(); }, ProgramImageCheck::kNotElf},
      {"a proxy's page", [](std::string& b) { b = "<html>Sign in to use this network</html>"; },
       ProgramImageCheck::kNotElf},
      {"the magic alone", [](std::string& b) { b.resize(4); }, ProgramImageCheck::kNotElf},
      {"a header cut short", [](std::string& b) { b.resize(sizeof(FileHeader) - 1); },
       ProgramImageCheck::kNotElf},
      {"the other class", [](std::string& b) { b[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64; },
       ProgramImageCheck::kOtherKind},
      {"the other byte order", [](std::string& b) { b[EI_DATA] = ELFDATA2MSB + ELFDATA2LSB - b[EI_DATA]; },
       ProgramImageCheck::kOtherKind},
      {"another machine",
       [](std::string& b) { Put<uint16_t>(b, offsetof(FileHeader, e_machine), kOtherMachine); },
       ProgramImageCheck::kOtherMachine},
      {"a core file", [](std::string& b) { Put<uint16_t>(b, offsetof(FileHeader, e_type), ET_CORE); },
       ProgramImageCheck::kNotProgram},
      {"an object file", [](std::string& b) { Put<uint16_t>(b, offsetof(FileHeader, e_type), ET_REL); },
       ProgramImageCheck::kNotProgram},
      {"its first 1,000 bytes", [](std::string& b) { b.resize(1000); }, ProgramImageCheck::kTablesOutside},
      {"all but its last byte", [](std::string& b) { b.pop_back(); }, ProgramImageCheck::kTablesOutside},
      {"cut short without a section table",
       [&](std::string& b) {
         // With no section table, only the loaded segments can lie past the cut at half the old
         // table offset.
         Put<decltype(FileHeader::e_shoff)>(b, offsetof(FileHeader, e_shoff), 0);
         Put<uint16_t>(b, offsetof(FileHeader, e_shnum), 0);
         b.resize(sectionTable / 2);  // the loaded segments reach further
       },
       ProgramImageCheck::kTablesOutside},
      {"program table past the end",
       [](std::string& b) {
         // A table starting 8 bytes before the end cannot hold even one entry.
         Put<decltype(FileHeader::e_phoff)>(b, offsetof(FileHeader, e_phoff), b.size() - 8);
       },
       ProgramImageCheck::kTablesOutside},
      {"program table at an offset that wraps",
       [](std::string& b) {
         // Offset plus table size overflows and wraps to a small value; the check must still find
         // the table outside the bytes.
         Put<decltype(FileHeader::e_phoff)>(b, offsetof(FileHeader, e_phoff),
                                            ~decltype(FileHeader::e_phoff){0} - 16);
       },
       ProgramImageCheck::kTablesOutside},
      {"more sections than the bytes hold",
       [](std::string& b) { Put<uint16_t>(b, offsetof(FileHeader, e_shnum), 0xFFFF); },
       ProgramImageCheck::kTablesOutside},
      {"an extended section count beyond the bytes",
       [&](std::string& b) {
         // An e_shnum of 0 means the count is kept in section 0's sh_size; all ones there is far
         // beyond what the bytes hold.
         Put<uint16_t>(b, offsetof(FileHeader, e_shnum), 0);
         Put<decltype(SectionHeader::sh_size)>(b, sectionTable + offsetof(SectionHeader, sh_size),
                                               ~decltype(SectionHeader::sh_size){0});
       },
       ProgramImageCheck::kTablesOutside},
      {"no program headers", [](std::string& b) { Put<uint16_t>(b, offsetof(FileHeader, e_phnum), 0); },
       ProgramImageCheck::kBadTableLayout},
      {"program entries of another size",
       [](std::string& b) { Put<uint16_t>(b, offsetof(FileHeader, e_phentsize), 32); },
       ProgramImageCheck::kBadTableLayout},
  };
  // Both entry points must agree: IsWholeProgramImage is true exactly when CheckProgramImage says
  // kWhole.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = program;
    c.edit(bytes);
    // An exact heap copy, so a read past the bytes is caught under ASan.
    const std::string exact(bytes.begin(), bytes.end());
    EXPECT_EQ(CheckProgramImage(exact), c.expected);
    EXPECT_EQ(IsWholeProgramImage(exact), c.expected == ProgramImageCheck::kWhole);
  }
}

}  // namespace
}  // namespace platform::process
