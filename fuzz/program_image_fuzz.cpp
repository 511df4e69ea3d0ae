// The check of a downloaded program: any bytes, never a read outside them,
// and nothing passes that lacks a whole ELF header of this machine.
#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/process/program_image.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact heap copy, so a read past the given bytes is caught.
  std::vector<char> bytes(data, data + size);
  const std::string_view image(bytes.data(), bytes.size());
  if (!platform::process::IsWholeProgramImage(image)) return 0;
  Check(size >= sizeof(ElfW(Ehdr)));
  Check(std::memcmp(bytes.data(), ELFMAG, SELFMAG) == 0);
  return 0;
}
