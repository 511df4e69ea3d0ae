#include "client/im/personal_config.h"

#include <cstring>

namespace VL3D::Game {

std::string PersonalConfigText(const PersonalConfigBlock& block, size_t index) {
  if (index >= kPersonalConfigFields.size()) return {};
  const PersonalConfigField& field = kPersonalConfigFields[index];
  const char* start = reinterpret_cast<const char*>(block.data() + field.offset);
  const void* zero = std::memchr(start, 0, field.width);
  size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : field.width;
  return std::string(start, n);
}

}  // namespace VL3D::Game
