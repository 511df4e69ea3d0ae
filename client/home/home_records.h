// Reading the home server's records: object records, the three forms of
// avatar record, and the facing of avatars placed at a decoration's point.
// Every reader validates against the packet length (64-bit sums) before it
// reads, so a caller can check a whole packet before changing any state.
#pragma once
#include <cstdint>
#include <vector>

#include "client/home/home_types.h"
#include "client/wire/packet_reader.h"

namespace VL3D::Game::HomeRecords {

Float3 ReadFloat3(const Wire::PacketReader& in, uint64_t offset);

// `count` object records of 48 bytes from `offset`; false (and `out` left
// empty) unless all of them lie inside the packet.
bool ReadObjectRecords(const Wire::PacketReader& in, uint64_t offset, uint64_t count,
                       std::vector<ObjectRecord>& out);

// The user records of an enter-home message: `count` records of 112 bytes, or
// 168 when a record's extension flag is set, that must end exactly at the
// packet's end. False, with `out` empty, for any other layout.
bool ReadUserRecords(const Wire::PacketReader& in, uint64_t offset, uint64_t count,
                     std::vector<AvatarSetUp>& out);

// A user-enters packet (at least 100 bytes, 140 with the extension flag).
bool ReadUserEnters(const Wire::PacketReader& in, AvatarSetUp& out);

// An own-avatar packet (at least 48 bytes, 84 with the extension flag): the
// user id, position, facing, P1 and P2.
bool ReadOwnAvatar(const Wire::PacketReader& in, AvatarSetUp& out);

// Avatars placed at a decoration's point (x, y, z) face (0, 0, 1) when x or z
// is within 0.1 of 0, else the normalised (-x, 0, -z).
Float3 DecorationFacing(float x, float z);

}  // namespace VL3D::Game::HomeRecords
