// A click on furniture: sitting or lying on its "attach_haunch" points.
#include <cstring>
#include <string_view>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "engine/core/gbk_case.h"
#include "engine/core/texts.h"
#include "platform/fs/path_resolver.h"

namespace VL3D::Game {

namespace {

constexpr char kSeatPrefix[] = "attach_haunch";
constexpr size_t kSeatPrefixLength = sizeof kSeatPrefix - 1;  // 13
constexpr uint32_t kClickKindRaisesEvent = 3;

// The decimal number after "attach_haunch_" (digits only; stops at the first
// other character and keeps the low 32 bits of a very long number).
uint32_t SeatNumber(const char* partName) {
  uint32_t number = 0;
  for (const char* p = partName + kSeatPrefixLength + 1; *p >= '0' && *p <= '9'; ++p)
    number = number * 10 + static_cast<uint32_t>(*p - '0');
  return number;
}

bool StartsWithSeatPrefix(std::string_view partName) {
  return partName.size() >= kSeatPrefixLength &&
         platform::fs::EqualsIgnoringAsciiCase(partName.substr(0, kSeatPrefixLength), kSeatPrefix);
}

}  // namespace

uint32_t CRVHSController::SeatHolder(uint32_t objectValue, uint32_t seatValue) {
  for (const auto& [id, avatar] : users_)
    if (avatar->HoldsSeat(objectValue, seatValue)) return id;
  uint32_t holder = 0;
  waiting_.ForEach([&](const AvatarSetUp& record) {
    if ((record.p3 == Home::kSit || record.p3 == Home::kLie) && record.p4 == objectValue &&
        record.p5 == seatValue)
      holder = record.userId;
  });
  return holder;
}

void CRVHSController::EndSeatNotice() {
  if (!seatNoticeShown_) return;
  seatNoticeShown_ = false;
  if (logic_) Raise("OnSeatTakenEnd");
}

void CRVHSController::OnScenePress() {
  EndSeatNotice();
}

void CRVHSController::OnClickFurniture(const FurnitureClick* click) {
  if (!click || click->kind == 0 || !click->object) return;
  EndSeatNotice();
  const FurnitureInfo& object = *click->object;
  const char* part = click->hitPartName;
  if (part && StartsWithSeatPrefix(part)) {
    uint32_t seat = object.indexInHome;
    if (std::strlen(part) >= kSeatPrefixLength + 2) seat |= SeatNumber(part) << 16;
    uint32_t state = GbkEqualsIgnoringCase(object.goodsName, Texts::kBed) ? Home::kLie : Home::kSit;
    // One body to a seat: the server does not arbitrate, so a seat another
    // avatar holds is refused here and the scripts are told who holds it.
    if (const uint32_t holder = SeatHolder(object.value, seat); holder != 0) {
      if (logic_) Raise("OnSeatTaken", "%u%u", holder, object.value);
      seatNoticeShown_ = logic_ != nullptr;
    } else {
      SendSitOrLie(state, object.value, seat);
    }
  }
  if (click->kind == kClickKindRaisesEvent && logic_)
    Raise("OnClickOnFur", "%u%u%s", object.value, object.goodsId, object.goodsName.c_str());
}

}  // namespace VL3D::Game
