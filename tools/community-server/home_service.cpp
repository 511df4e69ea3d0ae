/*
 * Runs the home side of the community server. InstallHomeService routes each home message id to a
 * HomeService member, but only for sessions with a nonzero user id, and hooks session accept and
 * close. Entering a home creates a Visitor for the session in visitors_, keyed by session pointer.
 * Later movement, emotion, sit, chat and decoration packets are rewritten with the sender's user
 * id and relayed to the other visitors of the same home id. The bag handlers keep per-user objects
 * in bags_ and balances in balances_, and Charge prices purchases against the configured goods
 * table. The relay handlers ignore a session until it has entered a home, and closing a session
 * leaves its home first.
 */
#include "tools/community-server/home_service.h"

#include <algorithm>
#include <cstring>

#include "client/home/home_decoration.h"
#include "client/home/home_messages.h"
#include "client/home/home_records.h"
#include "client/im/im_messages.h"
#include "tools/community-server/decoration_store.h"
#include "tools/community-server/home_places.h"

namespace community_server {

namespace Home = VL3D::Game::Home;

namespace {

// Written as the role word of each user record the service sends, for the newcomer and the others
// alike.
constexpr uint32_t kRoleId = 1;
// Expire date stored for a bought object whose entry's expire word is 0.
constexpr uint32_t kExpireNever = 0;
// Buy and present failures.
constexpr uint32_t kUnknownGoods = 1;
// Reported by OnBuy when Charge fails and every goods id is known, and by OnPresent for any Charge
// failure.
constexpr uint32_t kShortBalance = 2;
// A present to user 0 or to the giver themself.
constexpr uint32_t kBadReceiver = 3;
// Enter-home failures (answered with the IM id 0x103).
constexpr uint32_t kNeedAnswer = 10;
// The home has a question and the given answer differs; the refusal then stays 12 bytes with no
// question text.
constexpr uint32_t kWrongAnswer = 14;
// Owner 0, or an answer that would not fit a 16-bit packet length.
constexpr uint32_t kFailed = 15;

// Writes three floats as 12 consecutive bytes in host byte order; b must already hold offset + 12
// bytes.
void PutFloats(Bytes& b, size_t offset, const float* v) {
  for (int i = 0; i < 3; ++i) std::memcpy(b.data() + offset + 4 * i, &v[i], 4);
}

// Reads three floats from 12 consecutive bytes at p.
void GetFloats(const uint8_t* p, float* v) {
  for (int i = 0; i < 3; ++i) std::memcpy(&v[i], p + 4 * i, 4);
}

// One bag record: the eight u32 words at +0 to +31, then the buyer name as text from +32, with 15
// as PutText's limit.
void PutObject(Bytes& b, size_t offset, const BagObject& o) {
  const uint32_t values[] = {o.objectId,   o.goodsId, o.classId,  o.count,
                             o.expireDate, o.buyDate, o.isInGift, o.buyUid};
  for (size_t i = 0; i < 8; ++i) PutU32(b, offset + 4 * i, values[i]);
  PutText(b, offset + 32, 15, o.buyUser);
}

// Sizes the packet as headerSize plus one kObjectRecordSize record per object and fills only the
// records; callers write the header words. Callers keep the list short enough for the 16-bit
// length: OnObjectList caps it, and buy and present lists are bounded by kMaxGoodsEntries.
Bytes MakeObjects(uint16_t id, size_t headerSize, const std::vector<BagObject>& objects) {
  Bytes packet = MakePacket(static_cast<uint16_t>(headerSize + Home::kObjectRecordSize * objects.size()), id);
  for (size_t i = 0; i < objects.size(); ++i)
    PutObject(packet, headerSize + Home::kObjectRecordSize * i, objects[i]);
  return packet;
}

// Buy or present answer with a 28-byte header: result @4, balance @8, record count @12 and again
// @24, and flag @16 (the callers pass 0 for a buy, 1 for a present). The records follow the
// header.
Bytes MakeBuyReturn(uint32_t result, uint32_t balance, uint32_t flag, const std::vector<BagObject>& objects) {
  Bytes packet = MakeObjects(Home::kBuy, 28, objects);
  PutU32(packet, 4, result);
  PutU32(packet, 8, balance);
  PutU32(packet, 12, static_cast<uint32_t>(objects.size()));
  PutU32(packet, 16, flag);
  PutU32(packet, 24, static_cast<uint32_t>(objects.size()));
  return packet;
}

// Refusal on the IM enter-home id: owner @4 and reason @8 in 12 bytes. For kNeedAnswer it grows to
// 28 bytes so the question fits as text at @12.
Bytes MakeEnterHomeFailed(uint32_t owner, uint32_t reason, const std::string& question) {
  Bytes packet = MakePacket(reason == kNeedAnswer ? 28 : 12, VL3D::Game::Im::kEnterHome);
  PutU32(packet, 4, owner);
  PutU32(packet, 8, reason);
  if (reason == kNeedAnswer) PutText(packet, 12, 15, question);
  return packet;
}

}  // namespace

// A zero-filled decoration of the minimum size with only the start point set at @12 to @23, the
// bytes that PlaceNewcomer and OnHomeDecoration read back.
Bytes MakeDecoration(float x, float y, float z) {
  Bytes decoration(Home::kMinDecorationSize, 0);
  const float point[3] = {x, y, z};
  PutFloats(decoration, 12, point);
  return decoration;
}

// Encoded afresh by WriteHomeDecoration on every call; entering and saving both call it whenever a
// home has no stored decoration.
Bytes MakeDemoDecoration() {
  using VL3D::Game::DecorationObject;
  VL3D::Game::HomeDecoration home;
  home.sceneGoodsId = 160000;
  home.homeGoodsId = 170058;
  home.homePosition = {0, 40, 0};   // where visitors appear: a little above the floor
  const float turned = 0.7071068f;  // a quarter turn about y
  home.objects = {
      {180004, {0, 0, 190}, {}, 1},                         // wall
      {180001, {-120, 0, 100}, {}, 2},                      // chair, its back to the wall
      {180002, {110, 0, 110}, {}, 3},                       // sofa, its back to the wall
      {180003, {-140, 0, -40}, {0, turned, 0, turned}, 4},  // bed
      {180005, {0, 0, -130}, {}, 5},                        // teleporter pad, in front of the room
      {180006, {0, 0, 180}, {}, 6},                         // screen against the wall
  };
  return VL3D::Game::WriteHomeDecoration(home);
}

// Each handler lambda holds a copy of the shared_ptr, so the service lives as long as the server
// keeps its handlers. The log lambda captures the server by reference, so logging needs the server
// alive.
std::shared_ptr<HomeService> InstallHomeService(CommunityServer& server, const HomeConfig& config) {
  auto service = std::make_shared<HomeService>(config);
  service->SetLog([&server](const std::string& line) { server.Log(line); });
  using Member = void (HomeService::*)(Session&, const uint8_t*, uint16_t);
  const std::pair<uint16_t, Member> routes[] = {
      {VL3D::Game::Im::kEnterHome, &HomeService::OnEnterHome},
      {Home::kMove, &HomeService::OnMove},
      {Home::kFullMovementState, &HomeService::OnFullState},
      {Home::kEmotionOut, &HomeService::OnEmotion},
      {Home::kHomeChat, &HomeService::OnHomeChat},
      {Home::kSitOrLie, &HomeService::OnSitOrLie},
      {Home::kSaveMyDecoration, &HomeService::OnAvatarDecoration},
      {Home::kHomeDecoration, &HomeService::OnHomeDecoration},
      {Home::kObjectList, &HomeService::OnObjectList},
      {Home::kBuy, &HomeService::OnBuy},
      {Home::kPresent, &HomeService::OnPresent},
      {Home::kSaveGift, &HomeService::OnSaveGift},
      {Home::kBalance, &HomeService::OnBalance},
  };
  for (const auto& [id, member] : routes) {
    server.Handle(id, [service, member = member](Session& s, const uint8_t* packet, uint16_t length) {
      if (s.userId != 0) ((*service).*member)(s, packet, length);  // logged-in users only
    });
  }
  // Accept adds the session to sessions_, which OnPresent scans to reach a receiver who is in no
  // home.
  server.OnAccept([service](Session& s) { service->OnAccept(s); });
  server.OnClose([service](Session& s) { service->OnClose(s); });
  return service;
}

// Linear scan of the goods table; with duplicate ids the first entry wins.
const Goods* HomeService::FindGoods(uint32_t goodsId) const {
  for (const Goods& g : config_.goods)
    if (g.goodsId == goodsId) return &g;
  return nullptr;
}

// Scans every visitor in every home, and the result follows the map's order by session pointer.
std::vector<Session*> HomeService::Others(uint32_t homeId, const Session* except) const {
  std::vector<Session*> others;
  for (const auto& [session, visitor] : visitors_)
    if (visitor.homeId == homeId && session != except) others.push_back(session);
  return others;
}

// try_emplace gives a user seen for the first time the starting balance and leaves an existing
// balance alone. The returned reference stays valid across later inserts because std::map nodes do
// not move.
uint32_t& HomeService::Balance(uint32_t userId) {
  return balances_.try_emplace(userId, config_.startingBalance).first->second;
}

// Does nothing for a session in no home. Otherwise it sends kUserLeaves (8 bytes, user id @4)
// before erasing, because the others are found through this entry's homeId.
void HomeService::Leave(Session& session) {
  auto it = visitors_.find(&session);
  if (it == visitors_.end()) return;
  Bytes left = MakePacket(8, Home::kUserLeaves);
  PutU32(left, 4, session.userId);
  for (Session* other : Others(it->second.homeId, &session)) other->Send(left);
  visitors_.erase(it);
}

// Leaves first so the others still get the leave, then drops the pointer so no later scan of
// sessions_ reaches the closed session.
void HomeService::OnClose(Session& session) {
  Leave(session);
  sessions_.erase(&session);
}

// Reads the owner @8 and an answer of up to 16 bytes @12; the 28-byte minimum covers both fields.
void HomeService::OnEnterHome(Session& session, const uint8_t* packet, uint16_t length) {
  if (length < 28) return;
  uint32_t owner = GetU32(packet + 8);
  // strnlen stops at 16, so an answer without a terminator still ends inside the 28 checked bytes.
  std::string answer(reinterpret_cast<const char*>(packet + 12),
                     strnlen(reinterpret_cast<const char*>(packet + 12), 16));
  if (owner == 0) return RefuseEntry(session, owner, kFailed, "", "no such home");
  // operator[] adds an empty HomeSpec for an owner missing from the config. Any nonzero id
  // therefore has a home, with the demo decoration and no question.
  const HomeSpec& home = config_.homes[owner];
  // The owner enters their own home without answering.
  if (!home.question.empty() && owner != session.userId) {
    if (answer.empty())
      return RefuseEntry(session, owner, kNeedAnswer, home.question, "the owner's question");
    if (answer != home.answer) return RefuseEntry(session, owner, kWrongAnswer, "", "a wrong answer");
  }
  Bytes decoration = home.decoration.empty() ? MakeDemoDecoration() : home.decoration;
  std::vector<Session*> others = Others(owner, &session);
  // The answer is a 16-byte header (owner @4, others count @8, decoration size @12), then the
  // decoration, then one user record per other visitor. Example: a 56-byte decoration and two
  // others give 16 + 56 + 2 × kUserRecordSize bytes.
  size_t size = 16 + decoration.size() + Home::kUserRecordSize * others.size();
  if (size > 0xFFFF) return RefuseEntry(session, owner, kFailed, "", "too many users in it");

  // Leaving first sends the old home's others a leave; re-entering the same home announces a leave
  // and then an enter. visitors_[&session] then makes a fresh Visitor, so pose and facing start at
  // their defaults.
  Leave(session);
  Visitor& me = visitors_[&session];
  me.homeId = owner;
  PlaceNewcomer(me, decoration, others);

  Bytes ok = MakePacket(static_cast<uint16_t>(size), Home::kEnterHomeOk);
  PutU32(ok, 4, owner);
  PutU32(ok, 8, static_cast<uint32_t>(others.size()));
  PutU32(ok, 12, static_cast<uint32_t>(decoration.size()));
  std::copy(decoration.begin(), decoration.end(), ok.begin() + 16);
  size_t offset = 16 + decoration.size();
  for (Session* other : others) {
    // Every session in others came from visitors_, so operator[] only looks up here.
    const Visitor& v = visitors_[other];
    PutU32(ok, offset, other->userId);
    PutU32(ok, offset + 4, kRoleId);
    // Inside a user record: user @0, role @4, position @60, facing @72, pose @96, seat object @100
    // and seat word @104.
    PutFloats(ok, offset + 60, v.position);
    PutFloats(ok, offset + 72, v.facing);
    PutU32(ok, offset + 96, v.pose);
    PutU32(ok, offset + 100, v.seatObject);
    PutU32(ok, offset + 104, v.seatWord);
    offset += Home::kUserRecordSize;
  }
  session.Send(ok);

  // The newcomer's own record sets up its avatar; the others add it.
  Bytes enters = MakePacket(Home::kUserEntersSize, Home::kUserEnters);
  PutU32(enters, 4, session.userId);
  PutFloats(enters, 8, me.position);
  PutFloats(enters, 20, me.facing);
  PutU32(enters, 44, kRoleId);
  // The newcomer gets the same kUserEnters packet as the others.
  session.Send(enters);
  for (Session* other : others) other->Send(enters);
  Log("user " + std::to_string(session.userId) + " entered the home of " + std::to_string(owner) + " (" +
      std::to_string(others.size()) + " others there)");
}

// Starts from the decoration's start point when bytes 12 to 23 exist, and from the origin
// otherwise. It collects the others' positions and takes FreePlaceNear's result. Only the position
// is set; facing keeps its default.
void HomeService::PlaceNewcomer(Visitor& newcomer, const Bytes& decoration,
                                const std::vector<Session*>& others) {
  Place start{0, 0, 0};
  if (decoration.size() >= 24) GetFloats(decoration.data() + 12, start.data());
  std::vector<Place> taken;
  for (Session* other : others) {
    const float* at = visitors_[other].position;
    taken.push_back({at[0], at[1], at[2]});
  }
  const Place place = FreePlaceNear(start, taken);
  std::copy(place.begin(), place.end(), newcomer.position);
}

// Logs the reason first, then sends the refusal built by MakeEnterHomeFailed.
void HomeService::RefuseEntry(Session& session, uint32_t owner, uint32_t reason, const std::string& question,
                              const char* why) const {
  Log("user " + std::to_string(session.userId) + " may not enter the home of " + std::to_string(owner) +
      ": " + why);
  session.Send(MakeEnterHomeFailed(owner, reason, question));
}

// Needs 40 bytes: flags @12, position @16 and facing @28. The stored position is what later
// newcomers are shown.
void HomeService::OnMove(Session& session, const uint8_t* packet, uint16_t length) {
  auto it = visitors_.find(&session);
  if (length < 40 || it == visitors_.end()) return;
  GetFloats(packet + 16, it->second.position);
  GetFloats(packet + 28, it->second.facing);
  if ((GetU32(packet + 12) & Home::kMoveStart) != 0) it->second.Stand();  // any start stands up
  // Only the first 40 bytes are relayed, with the size, id and sender @4 rewritten.
  Bytes relay(packet, packet + 40);
  PutU16(relay, 0, 40);
  PutU16(relay, 2, Home::kUserMovement);
  PutU32(relay, 4, session.userId);
  for (Session* other : Others(it->second.homeId, &session)) other->Send(relay);
}

// The full state a client sends a newcomer (72 bytes: @8 newcomer, @12
// clock, @16 position, @28 facing, @40 velocity, @52 movement code 10-12,
// @56 pending state, @60 turn code 13-14, @64 15 while in an action) reaches
// the newcomer as 0x1213 without the newcomer field: every field from the
// clock on moves 4 bytes down (@4 sender, @8 clock, @12 position, @24
// facing, @36 velocity, @48 movement code, @52 pending, @56 turn code). The
// pending state goes on as the sender wrote it: 0 none, 1 walk, 2 run, 3
// back (not as a movement code); the receiving client reads either form.
// The action word is not relayed, so the u32 @64 is 0 and the packet ends
// at 68 bytes.
void HomeService::OnFullState(Session& session, const uint8_t* packet, uint16_t length) {
  // Only the other visitor whose user id matches the newcomer field receives the relay; if that
  // user is not in this home, nobody does.
  auto it = visitors_.find(&session);
  if (length < 72 || it == visitors_.end()) return;
  uint32_t newcomer = GetU32(packet + 8);
  Bytes relay = MakePacket(68, Home::kFullMovementState);
  PutU32(relay, 4, session.userId);
  std::memcpy(relay.data() + 8, packet + 12, 4);    // clock
  std::memcpy(relay.data() + 12, packet + 16, 36);  // position, facing, velocity
  // The u32 @60 of the relay stays zero from MakePacket.
  std::memcpy(relay.data() + 48, packet + 52, 12);  // movement, pending and turn codes
  for (Session* other : Others(it->second.homeId, &session))
    if (other->userId == newcomer) other->Send(relay);
}

// The 32-byte relay carries the sender @4, zeros @8 to @11 and the client's bytes 12 to 31.
void HomeService::OnEmotion(Session& session, const uint8_t* packet, uint16_t length) {
  auto it = visitors_.find(&session);
  if (length < 32 || it == visitors_.end()) return;
  Bytes relay = MakePacket(32, Home::kEmotionIn);
  PutU32(relay, 4, session.userId);
  std::memcpy(relay.data() + 12, packet + 12, 20);  // value and name
  for (Session* other : Others(it->second.homeId, &session)) other->Send(relay);
}

void HomeService::OnHomeChat(Session& session, const uint8_t* packet, uint16_t length) {
  auto it = visitors_.find(&session);
  if (length < 20 || it == visitors_.end()) return;
  uint32_t n = GetU32(packet + 16);
  // n is the text length @16. The checks keep the copy inside the packet and the relay's length
  // within range. Example: length 30 allows n up to 10; n 11 is dropped.
  if (n > Home::kMaxChatBytes || n > length - 20u) return;
  // V1 the speaker, V2 and V3 the client's two values.
  Bytes relay = MakePacket(static_cast<uint16_t>(24 + n), Home::kHomeMessage);
  PutU32(relay, 4, session.userId);
  std::memcpy(relay.data() + 8, packet + 8, 8);
  // The relay's u32 @16 stays zero.
  PutU32(relay, 20, n);
  std::memcpy(relay.data() + 24, packet + 20, n);
  if (config_.chatToSpeaker) session.Send(relay);
  const std::vector<Session*> others = Others(it->second.homeId, &session);
  for (Session* other : others) other->Send(relay);
  Log("chat of " + std::to_string(session.userId) + " in the home of " + std::to_string(it->second.homeId) +
      ", " + std::to_string(n) + " bytes to " + std::to_string(others.size()) + " others");
}

// Stores pose and seat only for kSit or kLie; other states leave the stored pose as it was until a
// move start, a decoration save or a new entry resets it. The 20-byte relay goes to the sender
// too, with its user id @4.
void HomeService::OnSitOrLie(Session& session, const uint8_t* packet, uint16_t length) {
  auto it = visitors_.find(&session);
  if (length < 20 || it == visitors_.end()) return;
  const uint32_t state = GetU32(packet + 8);
  if (state == Home::kSit || state == Home::kLie) {
    it->second.pose = state;
    it->second.seatObject = GetU32(packet + 12);
    it->second.seatWord = GetU32(packet + 16);
  }
  Bytes relay = MakePacket(20, Home::kSitOrLie);
  PutU32(relay, 4, session.userId);
  std::memcpy(relay.data() + 8, packet + 8, 12);  // state, object, seat
  session.Send(relay);
  for (Session* other : Others(it->second.homeId, &session)) other->Send(relay);
}

// Forwards the first 60 bytes with the id changed to kUserDecoration and the sender @4.
void HomeService::OnAvatarDecoration(Session& session, const uint8_t* packet, uint16_t length) {
  auto it = visitors_.find(&session);
  if (length < 60 || it == visitors_.end()) return;
  Bytes relay(packet, packet + 60);
  PutU16(relay, 2, Home::kUserDecoration);
  PutU32(relay, 4, session.userId);
  for (Session* other : Others(it->second.homeId, &session)) other->Send(relay);
}

// The size @8 gives the length of the saved list that follows. DecorationFromSave builds the new
// decoration from the current one, the list and the user's bag, and returns an empty optional when
// it refuses. The answer @4 is 0 when the save is kept and 1 when it is refused.
void HomeService::OnHomeDecoration(Session& session, const uint8_t* packet, uint16_t length) {
  auto it = visitors_.find(&session);
  if (length < 12 || it == visitors_.end()) return;
  uint32_t size = GetU32(packet + 8);
  // Only the owner, in the home, with a list that names what the home and
  // the bag hold.
  std::optional<Bytes> decoration;
  if (it->second.homeId == session.userId && size <= length - 12u) {
    HomeSpec& home = config_.homes[session.userId];
    const Bytes current = home.decoration.empty() ? MakeDemoDecoration() : home.decoration;
    decoration = DecorationFromSave(current, packet + 12, size, bags_[session.userId]);
  }
  Bytes answer = MakePacket(8, Home::kHomeDecoration);
  PutU32(answer, 4, decoration ? 0 : 1);
  session.Send(answer);
  Log("user " + std::to_string(session.userId) + (decoration ? " saved" : " may not save") +
      " the decoration of the home of " + std::to_string(it->second.homeId) +
      (decoration ? " (" + std::to_string(decoration->size()) + " bytes)" : ""));
  if (!decoration) return;
  // Stored in the config so that later entries and saves start from it.
  config_.homes[session.userId].decoration = *decoration;
  // Everyone in the home now stands on the new decoration's point, as the
  // clients place them.
  float point[3] = {0, 0, 0};
  if (decoration->size() >= 24) GetFloats(decoration->data() + 12, point);
  // The facing is derived from the point's x and z only.
  const VL3D::Game::Float3 facing = VL3D::Game::HomeRecords::DecorationFacing(point[0], point[2]);
  for (auto& [s, visitor] : visitors_) {
    if (visitor.homeId != session.userId) continue;
    std::copy(point, point + 3, visitor.position);
    visitor.facing[0] = facing.x, visitor.facing[1] = facing.y, visitor.facing[2] = facing.z;
    visitor.Stand();
  }
  // The others see it change around them.
  const uint32_t stored = static_cast<uint32_t>(decoration->size());
  // Sent to the others only; the owner already got the short answer above.
  Bytes changed = MakePacket(static_cast<uint16_t>(12 + stored), Home::kThisHomeDecoChanged);
  PutU32(changed, 4, session.userId);
  PutU32(changed, 8, stored);
  std::memcpy(changed.data() + 12, decoration->data(), stored);
  for (Session* other : Others(session.userId, &session)) other->Send(changed);
}

// Lists the bag in object id order with the count @8.
void HomeService::OnObjectList(Session& session, const uint8_t*, uint16_t length) {
  if (length < 12) return;
  std::vector<BagObject> objects;
  for (const auto& [id, object] : bags_[session.userId]) objects.push_back(object);
  // Caps the count so that 12 + count × record size fits 16 bits. With 48-byte records that is
  // (65535 − 12) / 48 = 1365; higher ids are dropped from the list.
  objects.resize(std::min<size_t>(objects.size(), (0xFFFF - 12) / Home::kObjectRecordSize));
  Bytes list = MakeObjects(Home::kObjectList, 12, objects);
  PutU32(list, 8, static_cast<uint32_t>(objects.size()));
  session.Send(list);
}

// Works in two passes. The first totals in 64 bits and stops at an unknown goods id or as soon as
// the running total passes the balance, so a failure charges nothing. The second deducts once and
// makes one object per entry. Example: a balance of 1000 with 3 × 5001 (300) then 4 × 5002 (1000)
// reaches 1300 and fails.
bool HomeService::Charge(uint32_t userId, const uint8_t* entries, uint32_t n, std::vector<BagObject>& made) {
  uint64_t total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Goods* goods = FindGoods(GetU32(entries + 12 * i));
    if (!goods) return false;
    total += uint64_t{goods->price} * GetU32(entries + 12 * i + 4);
    if (total > Balance(userId)) return false;  // checked each time: the sum cannot wrap
  }
  uint32_t& balance = Balance(userId);
  balance -= static_cast<uint32_t>(total);
  for (uint32_t i = 0; i < n; ++i) {
    // Cannot be null here; the first pass checked all n entries.
    const Goods* goods = FindGoods(GetU32(entries + 12 * i));
    BagObject o;
    // Ids come from one counter shared by all users, so a present keeps a unique id in the
    // receiver's bag.
    o.objectId = nextObjectId_++;
    o.goodsId = goods->goodsId;
    o.classId = goods->classId;
    o.count = GetU32(entries + 12 * i + 4);
    o.expireDate = GetU32(entries + 12 * i + 8) ? GetU32(entries + 12 * i + 8) : kExpireNever;
    o.buyUid = userId;
    made.push_back(o);
  }
  return true;
}

// The entry count is @28 and the entries start @32, 12 bytes each: goods, count, expire.
void HomeService::OnBuy(Session& session, const uint8_t* packet, uint16_t length) {
  if (length < 32) return;
  uint32_t n = GetU32(packet + 28);
  if (n < 1 || n > Home::kMaxGoodsEntries || length < 32 + 12 * n) return;
  std::vector<BagObject> made;
  if (!Charge(session.userId, packet + 32, n, made)) {
    uint32_t reason = kShortBalance;
    // Charge gives no reason, so the entries are checked again: any unknown goods id gives
    // kUnknownGoods, otherwise the balance was short.
    for (uint32_t i = 0; i < n; ++i)
      if (!FindGoods(GetU32(packet + 32 + 12 * i))) reason = kUnknownGoods;
    return session.Send(MakeBuyReturn(reason, Balance(session.userId), 0, {}));
  }
  for (BagObject& o : made) {
    // Charge has no access to the session, so the buyer's name is filled in here.
    o.buyUser = session.userName;
    bags_[session.userId][o.objectId] = o;
  }
  session.Send(MakeBuyReturn(0, Balance(session.userId), 0, made));
}

// The receiver is @8, the entry count @32, and the entries start @36.
void HomeService::OnPresent(Session& session, const uint8_t* packet, uint16_t length) {
  if (length < 36) return;
  uint32_t receiver = GetU32(packet + 8);
  uint32_t n = GetU32(packet + 32);
  if (n < 1 || n > Home::kMaxGoodsEntries || length < 36 + 12 * n) return;
  std::vector<BagObject> made;
  if (receiver == 0 || receiver == session.userId)
    return session.Send(MakeBuyReturn(kBadReceiver, Balance(session.userId), 1, {}));
  if (!Charge(session.userId, packet + 36, n, made))
    return session.Send(MakeBuyReturn(kShortBalance, Balance(session.userId), 1, {}));
  for (BagObject& o : made) {
    o.isInGift = 1;
    o.buyUser = session.userName;
    bags_[receiver][o.objectId] = o;
  }
  // The giver's answer carries no records (flag 1); the receiver gets them.
  session.Send(MakeBuyReturn(0, Balance(session.userId), 1, {}));
  Bytes present = MakeObjects(Home::kPresent, 12, made);
  PutU32(present, 8, static_cast<uint32_t>(made.size()));
  // Scans every accepted session rather than only visitors, so the receiver gets the records
  // wherever they are, in each of their sessions. A receiver with no session gets only the bag
  // entries.
  for (Session* s : sessions_)
    if (s->userId == receiver) s->Send(present);
}

void HomeService::OnSaveGift(Session& session, const uint8_t*, uint16_t length) {
  if (length < 8) return;
  // Clears the gift mark on every object in the bag, then answers with a bare 8-byte packet.
  for (auto& [id, object] : bags_[session.userId]) object.isInGift = 0;
  Bytes answer = MakePacket(8, Home::kSaveGift);
  session.Send(answer);
}

void HomeService::OnBalance(Session& session, const uint8_t*, uint16_t length) {
  if (length < 8) return;
  Bytes answer = MakePacket(12, Home::kBalance);
  // A first query also creates the starting balance; the u32 @8 is always 0.
  PutU32(answer, 4, Balance(session.userId));
  PutU32(answer, 8, 0);
  session.Send(answer);
}

}  // namespace community_server
