// A saved decoration list as the home server receives it: only the given
// bytes are read, lists past the piece limit or cut short are refused, and
// what was read writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client/home/decoration_save.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);  // an exact heap copy
  using namespace VL3D::Game;
  const std::optional<DecorationSave> read = ReadDecorationSave(bytes.data(), bytes.size());
  if (!read) return 0;
  Check(read->pieces.size() <= kMaxSavedPieces);
  const std::vector<uint8_t> written = WriteDecorationSave(*read);
  const size_t used = kDecorationHeaderSize + kSavedPieceSize * read->pieces.size();
  Check(written.size() == used && used <= size);
  // Bytes 4 and 40 to 51 are fixed by the writer; the rest come back as read.
  Check(std::memcmp(written.data(), bytes.data(), 4) == 0);
  Check(std::memcmp(written.data() + 8, bytes.data() + 8, 32) == 0);
  Check(std::memcmp(written.data() + 52, bytes.data() + 52, used - 52) == 0);
  return 0;
}
