// Requests from the scripts and the logic object to the home server.
#include <cstring>
#include <string_view>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/wire/packet_writer.h"

namespace VL3D::Game {

namespace {

constexpr uint32_t kMaxPacketSize = 0xFFFF;  // the length field is 16 bits

// Each entry takes 12 bytes: a, b, then c. The callers bound count first, so the writes stay
// inside the packet size they chose.
void WriteGoodsEntries(Wire::PacketWriter& out, size_t offset, const GoodsEntry* entries, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, offset += 12) {
    out.U32(offset, entries[i].a);
    out.U32(offset + 4, entries[i].b);
    out.U32(offset + 8, entries[i].c);
  }
}

// With at most 10 entries, the largest goods packet is 12 * 10 + 36 = 156 bytes.
bool ValidGoodsEntries(const GoodsEntry* entries, uint32_t count) {
  return entries && count >= 1 && count <= Home::kMaxGoodsEntries;
}

}  // namespace

// Up to 12 values go at 12 + 4i, so the last one ends at byte 60. The local avatar takes the
// values even when the send then fails.
bool CRVHSController::RequestSaveMyDeco(const uint32_t* values, uint32_t count) {
  if (count > Home::kDecorationValues || (count > 0 && !values)) return false;
  if (localAvatar_) localAvatar_->SetDecoration(values, count);
  Wire::PacketWriter out(60, Home::kSaveMyDecoration);
  for (uint32_t i = 0; i < count; ++i) out.U32(12 + 4 * i, values[i]);
  return SendPacket(out.Data(), out.Size());
}

bool CRVHSController::SendHomeDecoration(const uint8_t* decoration, uint32_t size) {
  // The sum is taken in 64 bits, so the largest accepted size is 0xFFFF - 12 = 65523, and the
  // uint16_t cast below cannot wrap.
  if ((size > 0 && !decoration) || uint64_t{size} + 12 > kMaxPacketSize) return false;
  Wire::PacketWriter out(static_cast<uint16_t>(size + 12), Home::kHomeDecoration);
  out.U32(8, size);
  out.Bytes(12, decoration, size);
  return SendPacket(out.Data(), out.Size());
}

void CRVHSController::DoHomeEmotion(uint32_t value, const char* name) {
  if (!name) return;
  // The name is cut to 16 bytes by strnlen and written to bytes 16 to 31, giving 32 bytes in all.
  Wire::PacketWriter out(32, Home::kEmotionOut);
  out.U32(12, value);
  out.TerminatedText(16, Home::kEmotionNameSize,
                     std::string_view(name, strnlen(name, Home::kEmotionNameSize)));
  SendPacket(out.Data(), out.Size());
  if (localAvatar_) localAvatar_->PlayAction(name);  // whether or not the packet went out
}

const char* CRVHSController::SendHomeMessage(uint32_t v1, uint32_t v2, const char* text) {
  // The limit of 129 lets an over-long text measure one byte more than the chat limit rather than
  // being cut to fit it. The packet built from it is then at most 149 bytes.
  std::string_view message = text ? std::string_view(text, strnlen(text, Home::kMaxChatBytes + 1)) : "";
  int64_t frequency = clock_.Frequency();
  // The counter is turned into whole seconds. A zero frequency gives 0 instead of a division by
  // zero.
  int64_t now = frequency > 0 ? clock_.Counter() / frequency : 0;
  if (const char* refusal = chat_.Check(message, now)) return refusal;
  Wire::PacketWriter out(static_cast<uint16_t>(message.size() + 20), Home::kHomeChat);
  out.U32(8, v1);
  out.U32(12, v2);
  out.U32(16, static_cast<uint32_t>(message.size()));
  out.Bytes(20, message.data(), message.size());
  // A message the logic object drops was not said: it neither counts for the
  // rate nor for the repeat rule.
  if (!SendPacket(out.Data(), out.Size())) return "failed";
  chat_.Accept(message, now);
  return "ok";
}

bool CRVHSController::RequestBagList(uint32_t value) {
  // Once the object list has arrived, a request with value 0 is refused. Other values still go
  // out.
  if (!InHome() || (objectListReceived_ && value == 0)) return false;
  Wire::PacketWriter out(12, Home::kObjectList);
  out.U32(8, value);
  return SendPacket(out.Data(), out.Size());
}

bool CRVHSController::BuyObject(const char* text, const GoodsEntry* entries, uint32_t count) {
  if (!ValidGoodsEntries(entries, count)) return false;
  // The head is 32 bytes, with 1 at 8, the text field at 12 to 27 and the count at 28. For
  // example, three entries give 68 bytes.
  Wire::PacketWriter out(static_cast<uint16_t>(12 * count + 32), Home::kBuy);
  out.U32(8, 1);
  if (text) out.TerminatedText(12, Home::kGoodsTextSize, text);
  out.U32(28, count);
  WriteGoodsEntries(out, 32, entries, count);
  return SendPacket(out.Data(), out.Size());
}

bool CRVHSController::PresentObject(uint32_t receiverId, const char* text, const GoodsEntry* entries,
                                    uint32_t count) {
  if (!ValidGoodsEntries(entries, count)) return false;
  // Same as the buy request with the receiver id inserted at 8, so every later field moves 4 bytes
  // further on.
  Wire::PacketWriter out(static_cast<uint16_t>(12 * count + 36), Home::kPresent);
  out.U32(8, receiverId);
  out.U32(12, 1);
  if (text) out.TerminatedText(16, Home::kGoodsTextSize, text);
  out.U32(32, count);
  WriteGoodsEntries(out, 36, entries, count);
  return SendPacket(out.Data(), out.Size());
}

bool CRVHSController::SaveGift() {
  bool anyGift = false;
  // The request goes out only when some known object has isInGift equal to 1.
  for (const auto& [id, record] : objects_) anyGift = anyGift || record.isInGift == 1;
  if (!anyGift) return false;
  Wire::PacketWriter out(8, Home::kSaveGift);
  return SendPacket(out.Data(), out.Size());
}

bool CRVHSController::QueryBalance() {
  // {u16 8, u16 0x121E, u32 0}: the answer carries the two balance values.
  Wire::PacketWriter out(8, Home::kBalance);
  return SendPacket(out.Data(), out.Size());
}

void CRVHSController::SendSitOrLie(uint32_t state, uint32_t objectValue, uint32_t seatValue) {
  if (!InHome()) return;
  Wire::PacketWriter out(40, Home::kSitOrLie);  // bytes 20 to 39 go out as zero
  out.U32(8, state);
  out.U32(12, objectValue);
  out.U32(16, seatValue);
  SendPacket(out.Data(), out.Size());
}

}  // namespace VL3D::Game
