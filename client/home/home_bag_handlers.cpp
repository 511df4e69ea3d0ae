// Home-server packets about the user's bag: the object list, buy returns,
// presents, the save-gift return and the balance.
#include <string>
#include <vector>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "client/home/home_records.h"
#include "client/wire/packet_reader.h"

namespace VL3D::Game {

void CRVHSController::StoreObjects(const std::vector<ObjectRecord>& records) {
  // A record for an id already held replaces the old one.
  for (const ObjectRecord& record : records) objects_[record.objectId] = record;
}

void CRVHSController::OnObjectList(const Wire::PacketReader& in) {
  // The record count is at 8 and the records start at 12. A packet that fails to parse leaves the
  // bag untouched, because objects_ is cleared only after the read succeeds.
  if (!in.Has(0, 12)) return;
  std::vector<ObjectRecord> records;
  if (!HomeRecords::ReadObjectRecords(in, 12, in.U32(8), records)) return;
  objects_.clear();
  for (const ObjectRecord& record : records)
    objects_.emplace(record.objectId, record);  // the first one stays
  // From here on, buy and present returns add their records to the bag; before the first list they
  // only raise their events.
  objectListReceived_ = true;
  Raise("OnObjectListReturn");
}

void CRVHSController::OnBuyReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 28)) return;
  uint32_t result = in.U32(4);
  // A failed buy reports only its code; the success event carries 0 and the two values at 8 and
  // 12.
  if (result != 0) {
    Raise("OnBuyObjectReturn", "%u", result);
    return;
  }
  uint32_t v1 = in.U32(8), v2 = in.U32(12);
  // A zero at 16 means records follow, with their count at 24 and the records from 28. A record
  // block that fails to read drops the event entirely.
  if (in.U32(16) == 0) {
    std::vector<ObjectRecord> records;
    if (!HomeRecords::ReadObjectRecords(in, 28, in.U32(24), records)) return;
    if (objectListReceived_) StoreObjects(records);
  }
  Raise("OnBuyObjectReturn", "%u%u%u", 0u, v1, v2);
}

void CRVHSController::OnPresentArrives(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  std::vector<ObjectRecord> records;
  if (!HomeRecords::ReadObjectRecords(in, 12, in.U32(8), records)) return;
  std::string buyer;
  if (objectListReceived_ && !records.empty()) {
    StoreObjects(records);
    // The event names the last record's buyer, or an empty string before the first list or when no
    // records came.
    buyer = records.back().buyUser;
  }
  Raise("OnPresentArrive", "%s", buyer.c_str());
}

void CRVHSController::OnSaveGiftReturn(const Wire::PacketReader& in) {
  if (!in.Has(0, 8)) return;
  uint32_t result = in.U32(4);
  if (result == 0)
    for (auto& [id, record] : objects_) record.isInGift = 0;
  // Until the requested list arrives, buy and present returns are not stored; that list then
  // replaces every object, gift marks included.
  objectListReceived_ = false;
  RequestBagList(0);  // asks for the whole list again
  Raise("OnSaveGiftReturn", "%u", result);
}

void CRVHSController::OnBalance(const Wire::PacketReader& in) {
  if (!in.Has(0, 12)) return;
  // Kept for LastBalance and raised as its two values.
  balance_ = Balance{in.U32(4), in.U32(8)};
  Raise("OnQueryBalanceReturn", "%u%u", balance_->first, balance_->second);
}

}  // namespace VL3D::Game
