/*
 * Reads one of the six fixed text fields through a packet reader bounded to the block's 136 bytes;
 * an index past 5 gives an empty string.
 */
#include "client/im/personal_config.h"

#include "client/wire/packet_reader.h"

namespace VL3D::Game {

std::string PersonalConfigText(const PersonalConfigBlock& block, size_t index) {
  if (index >= kPersonalConfigFields.size()) return {};
  const PersonalConfigField& field = kPersonalConfigFields[index];
  return Wire::PacketReader(block.data(), block.size()).Text(field.offset, field.width);
}

}  // namespace VL3D::Game
