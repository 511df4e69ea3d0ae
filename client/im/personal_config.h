// The user's personal configuration as the instant-message server keeps it:
// a 136-byte block of six fixed text fields. A text shorter than its field
// ends with a zero byte; a text that fills its field has none.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace VL3D::Game {

struct PersonalConfigField {
  size_t offset;
  size_t width;
};

inline constexpr size_t kPersonalConfigSize = 136;
inline constexpr std::array<PersonalConfigField, 6> kPersonalConfigFields = {
    {{0, 16}, {16, 16}, {32, 8}, {40, 32}, {72, 32}, {104, 32}}};

using PersonalConfigBlock = std::array<uint8_t, kPersonalConfigSize>;

// Text `index` (0 to 5) of the block, cut at its field width.
std::string PersonalConfigText(const PersonalConfigBlock& block, size_t index);

}  // namespace VL3D::Game
