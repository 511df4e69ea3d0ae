/*
 * Converts a DecorationSave to and from the little-endian layout described in decoration_save.h,
 * using fixed offsets with the packet writer and reader. PutPiece and ReadPiece share the 28-byte
 * position-and-rotation block. That block follows the teleporter's value at offset 12 and each
 * piece's 4-byte value at piece offset plus 4.
 */
#include "client/home/decoration_save.h"

#include "client/wire/packet_reader.h"
#include "client/wire/packet_writer.h"

namespace VL3D::Game {
namespace {

void PutPiece(Wire::PacketWriter& out, size_t at, const Float3& p, const Orientation& q) {
  out.F32(at, p.x), out.F32(at + 4, p.y), out.F32(at + 8, p.z);
  out.F32(at + 12, q.x), out.F32(at + 16, q.y), out.F32(at + 20, q.z), out.F32(at + 24, q.w);
}

SavedPiece ReadPiece(const Wire::PacketReader& in, uint64_t at, uint32_t value) {
  SavedPiece piece;
  piece.value = value;
  piece.position = {in.F32(at), in.F32(at + 4), in.F32(at + 8)};
  piece.rotation = {in.F32(at + 12), in.F32(at + 16), in.F32(at + 20), in.F32(at + 24)};
  return piece;
}

}  // namespace

std::vector<uint8_t> WriteDecorationSave(const DecorationSave& save) {
  // The cap also keeps the size within the writer's 16-bit length: with the 56-byte header, 100
  // pieces take 56 + 32 × 100 = 3256 bytes.
  if (save.pieces.size() > kMaxSavedPieces) return {};
  const size_t count = save.pieces.size();
  // Not a packet: its first eight bytes are written over below.
  Wire::PacketWriter out(static_cast<uint16_t>(kDecorationHeaderSize + kSavedPieceSize * count), 0);
  out.U32(0, save.environmentValue);
  // Offsets 4 and 40–51 hold fixed values (zero, then 0, 0, 1) that ReadDecorationSave skips.
  out.U32(4, 0);
  out.U32(8, save.teleporter.value);
  PutPiece(out, 12, save.teleporter.position, save.teleporter.rotation);
  out.F32(40, 0.0f), out.F32(44, 0.0f), out.F32(48, 1.0f);
  out.U32(52, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kDecorationHeaderSize + kSavedPieceSize * i;
    out.U32(at, save.pieces[i].value);
    PutPiece(out, at + 4, save.pieces[i].position, save.pieces[i].rotation);
  }
  return out.Packet();
}

std::optional<DecorationSave> ReadDecorationSave(const uint8_t* bytes, uint64_t size) {
  if (bytes == nullptr || size < kDecorationHeaderSize) return std::nullopt;
  const Wire::PacketReader in(bytes, size);
  const uint64_t count = in.U32(52);
  // The size is checked against the piece count before any piece is read. For example, K = 2 needs
  // at least 56 + 64 = 120 bytes, or nothing is returned.
  if (count > kMaxSavedPieces || kDecorationHeaderSize + kSavedPieceSize * count > size) return std::nullopt;
  DecorationSave save;
  save.environmentValue = in.U32(0);
  save.teleporter = ReadPiece(in, 12, in.U32(8));
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t at = kDecorationHeaderSize + kSavedPieceSize * i;
    save.pieces.push_back(ReadPiece(in, at + 4, in.U32(at)));
  }
  return save;
}

}  // namespace VL3D::Game
