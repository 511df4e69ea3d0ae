/*
 * Turns fixed offsets of home-server packets into ObjectRecord and AvatarSetUp values. The unnamed
 * helpers read fields without checking bounds. The public readers check lengths with
 * PacketReader::Has first, then call those helpers. ReadUserRecords walks records of two sizes and
 * fills its output only after the whole run fits the packet exactly.
 */
#include "client/home/home_records.h"

#include <cmath>

#include "client/home/home_messages.h"

namespace VL3D::Game::HomeRecords {

namespace {

AvatarAppearance ReadAppearance(const Wire::PacketReader& in, uint64_t offset) {
  AvatarAppearance a;
  a.roleId = in.U32(offset);
  for (size_t i = 0; i < a.decoration.size(); ++i) a.decoration[i] = in.U32(offset + 4 + 4 * i);
  return a;
}

ObjectRecord ReadObjectRecord(const Wire::PacketReader& in, uint64_t offset) {
  ObjectRecord r;
  r.objectId = in.U32(offset);
  r.goodsId = in.U32(offset + 4);
  r.classId = in.U32(offset + 8);
  r.count = in.U32(offset + 12);
  r.expireDate = in.U32(offset + 16);
  r.buyDate = in.U32(offset + 20);
  r.isInGift = in.U32(offset + 24);
  r.buyUid = in.U32(offset + 28);
  r.buyUser = in.Text(offset + 32, 16);
  return r;
}

// User record layout: id at 0, appearance from 4, position at 60, facing at 72, P1 and P2 at 84
// and 88, P3 to P5 at 96 to 104. The word at 108 is not stored; ReadUserRecords reads it as the
// extension flag.
AvatarSetUp ReadUserRecord(const Wire::PacketReader& in, uint64_t offset) {
  AvatarSetUp r;
  r.userId = in.U32(offset);
  r.appearance = ReadAppearance(in, offset + 4);
  r.position = ReadFloat3(in, offset + 60);
  r.facing = ReadFloat3(in, offset + 72);
  r.p1 = in.U32(offset + 84);
  r.p2 = in.U32(offset + 88);
  r.p3 = in.U32(offset + 96);
  r.p4 = in.U32(offset + 100);
  r.p5 = in.U32(offset + 104);
  return r;
}

// The user id, position, facing, P1 and P2 that start the user-enters and
// own-avatar packets.
AvatarSetUp ReadPlacement(const Wire::PacketReader& in) {
  AvatarSetUp r;
  r.userId = in.U32(4);
  r.position = ReadFloat3(in, 8);
  r.facing = ReadFloat3(in, 20);
  r.p1 = in.U32(32);
  r.p2 = in.U32(36);
  return r;
}

}  // namespace

Float3 ReadFloat3(const Wire::PacketReader& in, uint64_t offset) {
  return {in.F32(offset), in.F32(offset + 4), in.F32(offset + 8)};
}

bool ReadObjectRecords(const Wire::PacketReader& in, uint64_t offset, uint64_t count,
                       std::vector<ObjectRecord>& out) {
  out.clear();
  // The whole block is checked before reserve, so a count larger than the packet can hold is
  // refused before any memory is reserved for it.
  if (!in.Has(offset, Home::kObjectRecordSize * count)) return false;
  out.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i)
    out.push_back(ReadObjectRecord(in, offset + Home::kObjectRecordSize * i));
  return true;
}

bool ReadUserRecords(const Wire::PacketReader& in, uint64_t offset, uint64_t count,
                     std::vector<AvatarSetUp>& out) {
  out.clear();
  // This is only a lower bound, since every record takes at least 112 bytes. For example, a count
  // of 2 needs at least 224 bytes from offset.
  if (!in.Has(offset, Home::kUserRecordSize * count)) return false;
  std::vector<AvatarSetUp> records;
  records.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    if (!in.Has(offset, Home::kUserRecordSize)) return false;
    // The flag lies inside each record and sets that record's size. For example, an extended first
    // record puts the second at offset + 168, and a plain second record then ends at offset + 280.
    bool extended = in.U32(offset + 108) != 0;
    uint64_t size = extended ? Home::kUserRecordExtendedSize : Home::kUserRecordSize;
    if (!in.Has(offset, size)) return false;
    records.push_back(ReadUserRecord(in, offset));
    offset += size;
  }
  // Records are gathered in a local vector, so on any failure `out` stays as cleared above.
  if (offset != in.Length()) return false;
  out = std::move(records);
  return true;
}

bool ReadUserEnters(const Wire::PacketReader& in, AvatarSetUp& out) {
  if (!in.Has(0, Home::kUserEntersSize)) return false;
  // The extended length is required but not read. Only the placement and the appearance at 44 are
  // taken.
  if (in.U32(96) != 0 && !in.Has(0, Home::kUserEntersExtendedSize)) return false;
  out = ReadPlacement(in);
  out.appearance = ReadAppearance(in, 44);
  return true;
}

bool ReadOwnAvatar(const Wire::PacketReader& in, AvatarSetUp& out) {
  if (!in.Has(0, Home::kOwnAvatarSize)) return false;
  if (in.U32(44) != 0 && !in.Has(0, Home::kOwnAvatarExtendedSize)) return false;
  out = ReadPlacement(in);
  return true;
}

Float3 DecorationFacing(float x, float z) {
  // The test is "or", so a point on either axis gets the default. For example, (3, 4) gives length
  // 5 and facing (-0.6, 0, -0.8), while (0.05, 4) gives (0, 0, 1).
  if (std::fabs(x) <= 0.1f || std::fabs(z) <= 0.1f) return {0, 0, 1};
  double length = std::hypot(double{x}, double{z});  // no overflow for huge points
  return {static_cast<float>(-x / length), 0, static_cast<float>(-z / length)};
}

}  // namespace VL3D::Game::HomeRecords
