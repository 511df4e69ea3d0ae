/*
 * Builds the personal configuration block from six texts. It starts zeroed, writes the two names
 * as terminated texts, lays the letter filler from byte 32 to the end, then copies the four fixed
 * fields over it. The order matters, because each step overwrites bytes of the one before.
 */
#include "client/script/personal_config_build.h"

#include <algorithm>
#include <cstring>

namespace VL3D::Game {
namespace {

// A name keeps at most 15 bytes, and its terminator is the zero the block starts with.
constexpr size_t kTerminatedField = 16;
constexpr size_t kFillerStart = 32;

void CopyTerminated(PersonalConfigBlock& block, size_t offset, std::string_view text) {
  // Cut at an embedded zero as a C text copy would.
  text = text.substr(0, std::min(text.find('\0'), kTerminatedField - 1));
  std::memcpy(block.data() + offset, text.data(), text.size());
}

void CopyFixed(PersonalConfigBlock& block, const PersonalConfigField& field, std::string_view text) {
  // Cut at the field width or at an embedded zero. A shorter text leaves the filler after it in
  // place: width 4 with "ab" keeps two filler bytes.
  text = text.substr(0, std::min(text.find('\0'), field.width));
  std::memcpy(block.data() + field.offset, text.data(), text.size());
}

}  // namespace

PersonalConfigBlock BuildPersonalConfigBlock(const std::array<std::string_view, 6>& texts) {
  PersonalConfigBlock block{};
  CopyTerminated(block, kPersonalConfigFields[0].offset, texts[0]);
  CopyTerminated(block, kPersonalConfigFields[1].offset, texts[1]);
  // 8 x 'O', 64 x 'T', then "OOPO" and 28 x 'O'.
  std::fill(block.begin() + kFillerStart, block.begin() + kFillerStart + 8, 'O');
  std::fill(block.begin() + kFillerStart + 8, block.begin() + kFillerStart + 72, 'T');
  std::fill(block.begin() + kFillerStart + 72, block.end(), 'O');
  // Written after the fill, which would otherwise cover it.
  block[kFillerStart + 74] = 'P';
  for (size_t i = 2; i < 6; ++i) CopyFixed(block, kPersonalConfigFields[i], texts[i]);
  return block;
}

}  // namespace VL3D::Game
