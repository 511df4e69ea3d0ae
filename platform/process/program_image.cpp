#include "platform/process/program_image.h"

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::process {
namespace {

using FileHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

constexpr unsigned char kThisClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kThisByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

#if defined(__x86_64__)
constexpr uint16_t kThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kThisMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kThisMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t kThisMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kThisMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kThisMachine = EM_PPC64;
#else
#error "the ELF machine number of this processor is not known here"
#endif

// Reads fixed-width fields at checked offsets. Fields are in this machine's
// byte order once the header's byte order has been found to be it.
class ImageReader {
 public:
  explicit ImageReader(std::string_view bytes) : bytes_(bytes) {}

  bool Has(uint64_t offset, uint64_t width) const {
    return offset <= bytes_.size() && width <= bytes_.size() - offset;
  }

  template <typename T>
  bool Read(uint64_t offset, T* value) const {
    if (!Has(offset, sizeof(T))) return false;
    std::memcpy(value, bytes_.data() + offset, sizeof(T));
    return true;
  }

  // Whether count entries of entryBytes each (not 0) fit from offset on;
  // no product is formed, so no count can overflow it.
  bool HasTable(uint64_t offset, uint64_t count, uint64_t entryBytes) const {
    if (offset > bytes_.size()) return false;
    return count <= (bytes_.size() - offset) / entryBytes;
  }

 private:
  std::string_view bytes_;
};

ProgramImageCheck CheckIdentity(std::string_view bytes) {
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
    return ProgramImageCheck::kNotElf;
  if (static_cast<unsigned char>(bytes[EI_CLASS]) != kThisClass ||
      static_cast<unsigned char>(bytes[EI_DATA]) != kThisByteOrder ||
      static_cast<unsigned char>(bytes[EI_VERSION]) != EV_CURRENT) {
    return ProgramImageCheck::kOtherKind;
  }
  if (bytes.size() < sizeof(FileHeader)) return ProgramImageCheck::kNotElf;
  return ProgramImageCheck::kWhole;
}

// The program header table, and the file bytes of every segment loaded
// from it: a body cut short loses the end of its last segment.
ProgramImageCheck CheckProgramHeaders(const ImageReader& reader, uint64_t tableOffset, uint16_t count,
                                      uint16_t entryBytes) {
  if (entryBytes != sizeof(ProgramHeader) || count == 0) return ProgramImageCheck::kBadTableLayout;
  if (!reader.HasTable(tableOffset, count, entryBytes)) return ProgramImageCheck::kTablesOutside;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t at = tableOffset + i * entryBytes;
    decltype(ProgramHeader::p_type) type = 0;
    decltype(ProgramHeader::p_offset) offset = 0;
    decltype(ProgramHeader::p_filesz) fileBytes = 0;
    if (!reader.Read(at + offsetof(ProgramHeader, p_type), &type) ||
        !reader.Read(at + offsetof(ProgramHeader, p_offset), &offset) ||
        !reader.Read(at + offsetof(ProgramHeader, p_filesz), &fileBytes)) {
      return ProgramImageCheck::kTablesOutside;
    }
    if (type == PT_LOAD && !reader.Has(offset, fileBytes)) return ProgramImageCheck::kTablesOutside;
  }
  return ProgramImageCheck::kWhole;
}

// A program may have no section header table (offset 0). A count of 0 with
// a table means more sections than the header's field holds: the count is
// then the size field of the first entry.
ProgramImageCheck CheckSectionHeaders(const ImageReader& reader, uint64_t tableOffset, uint16_t count,
                                      uint16_t entryBytes) {
  if (tableOffset == 0) return ProgramImageCheck::kWhole;
  if (entryBytes != sizeof(SectionHeader)) return ProgramImageCheck::kBadTableLayout;
  uint64_t entries = count;
  if (entries == 0) {
    decltype(SectionHeader::sh_size) extended = 0;
    if (!reader.Has(tableOffset, sizeof(SectionHeader)) ||
        !reader.Read(tableOffset + offsetof(SectionHeader, sh_size), &extended)) {
      return ProgramImageCheck::kTablesOutside;
    }
    entries = extended;
  }
  if (!reader.HasTable(tableOffset, entries, entryBytes)) return ProgramImageCheck::kTablesOutside;
  return ProgramImageCheck::kWhole;
}

}  // namespace

ProgramImageCheck CheckProgramImage(std::string_view bytes) {
  const ProgramImageCheck identity = CheckIdentity(bytes);
  if (identity != ProgramImageCheck::kWhole) return identity;
  const ImageReader reader(bytes);
  decltype(FileHeader::e_type) type = 0;
  decltype(FileHeader::e_machine) machine = 0;
  decltype(FileHeader::e_phoff) programTable = 0;
  decltype(FileHeader::e_shoff) sectionTable = 0;
  decltype(FileHeader::e_phentsize) programEntryBytes = 0;
  decltype(FileHeader::e_phnum) programEntries = 0;
  decltype(FileHeader::e_shentsize) sectionEntryBytes = 0;
  decltype(FileHeader::e_shnum) sectionEntries = 0;
  // The whole header lies inside the bytes (checked above), so these reads hold.
  reader.Read(offsetof(FileHeader, e_type), &type);
  reader.Read(offsetof(FileHeader, e_machine), &machine);
  reader.Read(offsetof(FileHeader, e_phoff), &programTable);
  reader.Read(offsetof(FileHeader, e_shoff), &sectionTable);
  reader.Read(offsetof(FileHeader, e_phentsize), &programEntryBytes);
  reader.Read(offsetof(FileHeader, e_phnum), &programEntries);
  reader.Read(offsetof(FileHeader, e_shentsize), &sectionEntryBytes);
  reader.Read(offsetof(FileHeader, e_shnum), &sectionEntries);

  if (machine != kThisMachine) return ProgramImageCheck::kOtherMachine;
  // A position-independent program is a shared object by type.
  if (type != ET_EXEC && type != ET_DYN) return ProgramImageCheck::kNotProgram;
  const ProgramImageCheck programs =
      CheckProgramHeaders(reader, programTable, programEntries, programEntryBytes);
  if (programs != ProgramImageCheck::kWhole) return programs;
  return CheckSectionHeaders(reader, sectionTable, sectionEntries, sectionEntryBytes);
}

}  // namespace platform::process
