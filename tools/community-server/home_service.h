// The home side of the stand-in server: entering a home (a decoration and
// the users already in it), users entering and leaving, movement, emotions,
// sitting and home chat relayed to the others in the home, and the bag:
// object list, buying and presents from a small goods table, saving gifts,
// the balance. A home's id is its owner's user id; every user has one, and
// its owner may change its decoration while in it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/community-server/server.h"

namespace community_server {

struct Goods {
  uint32_t goodsId = 0;
  uint32_t classId = 0;
  uint32_t price = 0;
};

struct HomeSpec {
  Bytes decoration;      // empty: the demo home (MakeDemoDecoration)
  std::string question;  // not empty: entering needs the answer
  std::string answer;
};

struct HomeConfig {
  std::vector<Goods> goods = {{5001, 1, 100}, {5002, 1, 250}, {5003, 2, 40}};
  uint32_t startingBalance = 1000;
  std::map<uint32_t, HomeSpec> homes;  // owner id -> home; others get a plain room
  // Home chat goes back to its speaker as well as to the others.
  bool chatToSpeaker = true;
};

// One bag entry (48 bytes on the wire).
struct BagObject {
  uint32_t objectId = 0, goodsId = 0, classId = 0, count = 0, expireDate = 0, buyDate = 0;
  uint32_t isInGift = 0, buyUid = 0;
  std::string buyUser;
};

class HomeService {
 public:
  HomeService(const HomeConfig& config) : config_(config) {}
  // Before the server starts: where home entries, saves and chat are reported.
  void SetLog(LogSink sink) { log_ = std::move(sink); }

  // Server thread: the message handlers and the session hooks.
  void OnEnterHome(Session& session, const uint8_t* packet, uint16_t length);
  void OnMove(Session& session, const uint8_t* packet, uint16_t length);
  void OnFullState(Session& session, const uint8_t* packet, uint16_t length);
  void OnEmotion(Session& session, const uint8_t* packet, uint16_t length);
  void OnHomeChat(Session& session, const uint8_t* packet, uint16_t length);
  void OnSitOrLie(Session& session, const uint8_t* packet, uint16_t length);
  void OnAvatarDecoration(Session& session, const uint8_t* packet, uint16_t length);
  void OnHomeDecoration(Session& session, const uint8_t* packet, uint16_t length);
  void OnObjectList(Session& session, const uint8_t* packet, uint16_t length);
  void OnBuy(Session& session, const uint8_t* packet, uint16_t length);
  void OnPresent(Session& session, const uint8_t* packet, uint16_t length);
  void OnSaveGift(Session& session, const uint8_t* packet, uint16_t length);
  void OnBalance(Session& session, const uint8_t* packet, uint16_t length);
  void OnAccept(Session& session) { sessions_.insert(&session); }
  void OnClose(Session& session);

 private:
  struct Visitor {
    uint32_t homeId = 0;
    float position[3] = {0, 0, 0};
    float facing[3] = {0, 0, 1};
    // Seated or lying (the sit-or-lie state, 0 standing) and on which seat,
    // so that whoever enters later sees the user where they sit.
    uint32_t pose = 0;
    uint32_t seatObject = 0;
    uint32_t seatWord = 0;
    void Stand() { pose = seatObject = seatWord = 0; }
  };

  const Goods* FindGoods(uint32_t goodsId) const;
  // The sessions in a home but `except`.
  std::vector<Session*> Others(uint32_t homeId, const Session* except) const;
  void Leave(Session& session);
  // A free place near the home's start point for a user entering it.
  void PlaceNewcomer(Visitor& newcomer, const Bytes& decoration, const std::vector<Session*>& others);
  uint32_t& Balance(uint32_t userId);
  // Charges the user for the N entries {goods, count, expire} at `entries`
  // and makes the objects; false (nothing charged) when a goods id is
  // unknown or the balance is short.
  bool Charge(uint32_t userId, const uint8_t* entries, uint32_t n, std::vector<BagObject>& made);

  void Log(const std::string& line) const {
    if (log_) log_(line);
  }
  // Answers a refused entry and reports why.
  void RefuseEntry(Session& session, uint32_t owner, uint32_t reason, const std::string& question,
                   const char* why) const;

  HomeConfig config_;
  LogSink log_;
  std::set<Session*> sessions_;
  std::map<Session*, Visitor> visitors_;                    // sessions in a home
  std::map<uint32_t, std::map<uint32_t, BagObject>> bags_;  // user -> object id -> object
  std::map<uint32_t, uint32_t> balances_;
  uint32_t nextObjectId_ = 1;
};

// Registers the service's handlers (the enter-home request 0x103 included)
// and hooks; the server keeps it alive.
std::shared_ptr<HomeService> InstallHomeService(CommunityServer& server, const HomeConfig& config = {});

// A plain room's decoration: 56 bytes with the start point at bytes 12 to 23.
Bytes MakeDecoration(float x, float y, float z);
// The demo home: the floor, a wall, a chair, a sofa, a bed and the
// teleporter, a pad on the floor in front of the room's middle.
Bytes MakeDemoDecoration();

}  // namespace community_server
