#include "client/game/version_pair.h"

#include <cstring>
#include <string_view>

namespace VL3D::Game {

bool ParseVersionPair(const uint8_t* data, size_t length, VersionPair& out) {
  if (data == nullptr || length < kVersionPairBytes) return false;
  // Sixteen bytes may fill the field without a terminator: copy into a zeroed buffer.
  char field[kVersionPairBytes + 1] = {};
  std::memcpy(field, data, kVersionPairBytes);
  const std::string_view text(field);
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size()) return false;
  out.client = std::string(text.substr(0, comma));
  out.updater = std::string(text.substr(comma + 1));
  return true;
}

}  // namespace VL3D::Game
