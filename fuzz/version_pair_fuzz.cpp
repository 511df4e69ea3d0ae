// The client's version pair from the first 16 bytes of a version file: only
// those bytes are read, whatever the length, and a pair that is taken splits
// at its first comma into two non-empty texts that fit their fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/game/version_pair.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact heap copy, so a read past the given bytes is caught.
  std::vector<uint8_t> bytes(data, data + size);
  VL3D::Game::VersionPair pair;
  const bool taken = VL3D::Game::ParseVersionPair(bytes.data(), bytes.size(), pair);
  if (size < VL3D::Game::kVersionPairBytes) {
    Check(!taken);
    return 0;
  }
  if (!taken) return 0;
  Check(!pair.client.empty() && !pair.updater.empty());
  Check(pair.client.find(',') == std::string::npos);
  Check(pair.client.size() + 1 + pair.updater.size() <= VL3D::Game::kVersionPairBytes);
  Check(std::memcmp(bytes.data(), pair.client.data(), pair.client.size()) == 0);
  return 0;
}
