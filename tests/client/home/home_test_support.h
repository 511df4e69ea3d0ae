// Recording stand-ins for the home scene and the avatars, and the set-up
// shared by the home controller tests. Every call on the scene or an avatar
// is logged as one line ("u5.Sit 3 7", "scene.AddAvatar local").
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/home/home_controller.h"
#include "client/home/home_messages.h"
#include "tests/support/packet_builder.h"
#include "tests/support/recording_controller_host.h"

namespace orv_test {

using Log = std::vector<std::string>;

// Decimal text of a word, as the log lines show numbers.
inline std::string Num(uint32_t v) {
  return std::to_string(v);
}
// %g keeps logs short: 130.0f prints as "130", 1.5f as "1.5", 2e6f as "2e+06".
inline std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
// Formats as "(x,y,z)", e.g. "(130,0,-140)".
inline std::string Vec(const VL3D::Game::Float3& v) {
  return "(" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + ")";
}

// Logs each call into the scene's shared log as "<name>.<call>" and keeps the seat it holds, so
// HoldsSeat answers from the last Sit, Lie, seated SetUp, ResetPose or ResetToPoint.
class RecordingAvatar : public VL3D::Game::IHomeAvatar {
 public:
  // The scene passes "local" for its first avatar and an empty name otherwise; the log is shared,
  // not owned.
  RecordingAvatar(Log& log, std::string name) : name(std::move(name)), log_(log) {}

  // Only an empty name is replaced, so the first avatar stays "local" whatever user id its record
  // carries.
  void SetUp(const VL3D::Game::AvatarSetUp& record) override {
    if (name.empty()) name = "u" + Num(record.userId);
    setUp = record;
    // As the scene's avatar: one that enters seated holds its seat.
    if (record.p3 == VL3D::Game::Home::kSit || record.p3 == VL3D::Game::Home::kLie)
      seated = {record.p4, record.p5};
    Note("SetUp");
  }
  HRESULT Load() override { return Note("Load"), S_OK; }
  void MarkServerDriven() override { Note("ServerDriven"); }
  // Clearing the seat is what the seat-taken tests use as standing up.
  void ResetPose() override {
    seated.reset();
    Note("ResetPose");
  }
  void ApplyRemoteState(const VL3D::Game::Float3& p, const VL3D::Game::Float3& f, uint32_t m,
                        uint32_t t) override {
    Note("ApplyRemoteState " + Vec(p) + " " + Vec(f) + " " + Num(m) + " " + Num(t));
  }
  void StepMovement(float seconds) override { Note("StepMovement " + Num(seconds)); }
  void SetDecoration(const uint32_t* values, uint32_t count) override {
    decoration.assign(values, values + count);
    Note("SetDecoration " + Num(count));
  }
  void PlayAction(const char* action) override { Note(std::string("PlayAction ") + action); }
  void Sit(uint32_t object, uint32_t seat) override {
    seated = {object, seat};
    Note("Sit " + Num(object) + " " + Num(seat));
  }
  void Lie(uint32_t object, uint32_t seat) override {
    seated = {object, seat};
    Note("Lie " + Num(object) + " " + Num(seat));
  }
  // Exact match of object and seat; an empty seat never matches.
  bool HoldsSeat(uint32_t object, uint32_t seat) const override {
    return seated == std::pair<uint32_t, uint32_t>{object, seat};
  }
  void ResetToPoint(const VL3D::Game::Float3& p, const VL3D::Game::Float3& f) override {
    seated.reset();
    Note("ResetToPoint " + Vec(p) + " " + Vec(f));
  }
  // Returns whatever a test wrote into motion; the full movement state sent to a newcomer is built
  // from it.
  VL3D::Game::AvatarMotion Motion() const override { return motion; }
  void SetPositionAndFacing(const VL3D::Game::Float3& p, const VL3D::Game::Float3& f) override {
    Note("SetPositionAndFacing " + Vec(p) + " " + Vec(f));
  }
  void RunTo(const VL3D::Game::Float3& p) override { Note("RunTo " + Vec(p)); }
  void WalkForward() override { Note("WalkForward"); }
  void RunForward() override { Note("RunForward"); }
  void WalkBackward() override { Note("WalkBackward"); }
  void Jump() override { Note("Jump"); }
  void StopMoving() override { Note("StopMoving"); }
  void StartTurnLeft() override { Note("StartTurnLeft"); }
  void StopTurnLeft() override { Note("StopTurnLeft"); }
  void StartTurnRight() override { Note("StartTurnRight"); }
  void StopTurnRight() override { Note("StopTurnRight"); }
  void SetPendingMovement(uint32_t state) override { Note("SetPendingMovement " + Num(state)); }
  void ShowLabel(const char* text, float seconds) override {
    Note("ShowLabel " + std::string(text) + " " + Num(seconds));
  }
  void SetDisplayInfo(const char* a, const char* b) override {
    Note("SetDisplayInfo " + std::string(a) + " " + b);
  }
  bool HasVisibleLabel() const override { return labelVisible; }
  bool LabelShowsLine() const override { return labelShowsLine; }
  float LabelDepth() const override { return labelDepth; }
  // Logs first, then runs drawLabel when a test has set it.
  void DrawLabel(void* context, uint32_t value) override {
    Note("DrawLabel " + Num(value));
    if (drawLabel) drawLabel(context);
  }

  std::string name;
  VL3D::Game::AvatarSetUp setUp;
  std::vector<uint32_t> decoration;
  VL3D::Game::AvatarMotion motion;
  bool labelVisible = false;
  bool labelShowsLine = false;
  float labelDepth = 0.0f;
  std::function<void(void*)> drawLabel;                 // draws for real, when set
  std::optional<std::pair<uint32_t, uint32_t>> seated;  // object and seat, once seated

 private:
  void Note(const std::string& call) { log_.push_back(name + "." + call); }
  Log& log_;
};

// Logs scene calls in order and lists the avatars it was given; the list holds plain pointers,
// while each avatar is owned by whoever took the unique_ptr from CreateAvatar.
class RecordingScene : public VL3D::Game::IHomeScene {
 public:
  // The counter is 0 only on the first call: that avatar is named "local", later ones get "" and
  // name themselves in SetUp.
  std::unique_ptr<VL3D::Game::IHomeAvatar> CreateAvatar() override {
    return std::make_unique<RecordingAvatar>(log, createdAny_++ ? "" : "local");
  }
  void ClearHome() override {
    avatars.clear();
    log.push_back("scene.ClearHome");
  }
  void SetSceneReady(bool ready) override { log.push_back("scene.SetSceneReady " + Num(uint32_t{ready})); }
  void SetReloadFlag(bool reload) override { log.push_back("scene.SetReloadFlag " + Num(uint32_t{reload})); }
  void BuildHome(const uint8_t* decoration, uint32_t size) override {
    built.emplace_back(decoration, decoration + size);
    log.push_back("scene.BuildHome " + Num(size));
  }
  // A second add of the same avatar is logged but not listed twice.
  void AddAvatar(VL3D::Game::IHomeAvatar& avatar) override {
    if (!ContainsAvatar(avatar)) avatars.push_back(&avatar);
    log.push_back("scene.AddAvatar " + NameOf(avatar));
  }
  // Erase-remove drops every pointer to this avatar; an absent one is only logged.
  void RemoveAvatar(VL3D::Game::IHomeAvatar& avatar) override {
    avatars.erase(std::remove(avatars.begin(), avatars.end(), &avatar), avatars.end());
    log.push_back("scene.RemoveAvatar " + NameOf(avatar));
  }
  void ClearAvatars() override {
    avatars.clear();
    log.push_back("scene.ClearAvatars");
  }
  bool ContainsAvatar(const VL3D::Game::IHomeAvatar& avatar) const override {
    return std::find(avatars.begin(), avatars.end(), &avatar) != avatars.end();
  }
  void FollowWithCamera(VL3D::Game::IHomeAvatar& avatar) override {
    log.push_back("scene.FollowWithCamera " + NameOf(avatar));
  }
  void AlignCameraWithAvatar() override { log.push_back("scene.AlignCamera"); }
  void ShowClickEffect(const VL3D::Game::Float3& p) override {
    log.push_back("scene.ShowClickEffect " + Vec(p));
  }
  void StopCameraFollowFacing() override { log.push_back("scene.StopCameraFollowFacing"); }
  void ComputeStartPoint(VL3D::Game::Float3& position, VL3D::Game::Float3& facing) override {
    position = startPoint;
    facing = startFacing;
  }
  // The goods id is logged even when there is no portal; with one, the portal gives the same point
  // as the start point, which the teleporter test sets to (130,0,-140).
  bool PortalPoint(uint32_t goodsId, VL3D::Game::Float3& position, VL3D::Game::Float3& facing) override {
    log.push_back("scene.PortalPoint " + Num(goodsId));
    if (!hasPortal) return false;
    position = startPoint;
    facing = startFacing;
    return true;
  }
  float GameClock() const override { return gameClock; }
  // Logged under "logic." though it is a scene call, as the expected logs spell it.
  void SetEditMode(bool on) override { log.push_back("logic.SetEditMode " + Num(uint32_t{on})); }
  void LeaveEditMode() override { log.push_back("logic.LeaveEditMode"); }
  // "fail" cannot be explained; any other text comes back in brackets, which is why messages
  // arrive as "[hello]".
  bool ExplainString(const std::string& text, std::string& explained) override {
    if (text == "fail") return false;
    explained = "[" + text + "]";
    return true;
  }

  // The cast relies on every avatar coming from CreateAvatar above.
  static std::string NameOf(const VL3D::Game::IHomeAvatar& avatar) {
    return static_cast<const RecordingAvatar&>(avatar).name;
  }

  Log log;
  std::vector<VL3D::Game::IHomeAvatar*> avatars;
  std::vector<std::vector<uint8_t>> built;
  VL3D::Game::Float3 startPoint{1, 2, 3};
  VL3D::Game::Float3 startFacing{0, 0, 1};
  bool hasPortal = true;
  float gameClock = 1.5f;

 private:
  int createdAny_ = 0;
};

namespace Home = VL3D::Game::Home;

// A 112-byte user record of an enter-home message (168 with the extension).
inline PacketBuilder& UserRecord(PacketBuilder& p, uint32_t userId, bool extended = false) {
  // 2 words, 12 appearance words, 1 closing word, 6 floats and 7 words make 28 words, the 112
  // bytes; the extension adds 56 for 168. Role id is 50+userId and appearance word i is
  // userId*100+i, e.g. 507 for user 5.
  p.U32(userId).U32(50 + userId);  // role id
  for (uint32_t i = 0; i < 12; ++i) p.U32(userId * 100 + i);
  p.U32(0xEEEEEEEE);  // the appearance block's last word
  p.F32(1).F32(2).F32(float(userId)).F32(0).F32(0).F32(1);
  // The last word is the extension flag that makes the 56 bytes follow.
  p.U32(11).U32(13).U32(0).U32(16).U32(4).U32(5).U32(extended ? 1 : 0);
  if (extended) p.Zeros(56);
  return p;
}

inline std::vector<uint8_t> EnterHome(uint32_t homeId, std::vector<std::pair<uint32_t, bool>> users,
                                      const std::string& decoration = "deco") {
  PacketBuilder p(Home::kEnterHomeOk);
  p.U32(homeId).U32(static_cast<uint32_t>(users.size())).U32(static_cast<uint32_t>(decoration.size()));
  p.Raw(decoration);
  for (auto [id, extended] : users) UserRecord(p, id, extended);
  return p.Finish();
}

inline std::vector<uint8_t> ObjectList(uint16_t id, std::vector<uint32_t> objectIds, uint32_t prefixWords,
                                       const std::string& buyer = "giver", uint32_t gift = 0) {
  PacketBuilder p(id);
  // prefixWords counts the count word too: 2 writes one zero word before it, 0 or 1 writes none.
  for (uint32_t i = 0; i + 1 < prefixWords; ++i) p.U32(0);
  p.U32(static_cast<uint32_t>(objectIds.size()));
  // Each object is 8 words and a 16-byte buyer, 48 bytes; its second word is objectId+1000, which
  // is why object 3 makes the teleporter ask for portal 1003.
  for (uint32_t objectId : objectIds)
    p.U32(objectId).U32(objectId + 1000).U32(2).U32(1).U32(0).U32(20240101).U32(gift).U32(77).Text(buyer, 16);
  return p.Finish();
}

// Members are built in declaration order, so host, scene and clock exist before home takes
// references to them, and are destroyed after it.
class HomeFixture {
 public:
  static constexpr uint32_t kMe = 1000;  // the host's current user

  // Start is called with host in the constructor, so every test begins with a started controller.
  HomeFixture() : home(scene, clock) { home.Start(host); }

  void Deliver(const std::vector<uint8_t>& packet) {
    // Dispatch takes a 16-bit length, so packets must stay under 65536 bytes.
    home.Dispatch(packet.data(), static_cast<uint16_t>(packet.size()));
  }
  // Dereferences LocalAvatar, so it needs a scene that made one.
  RecordingAvatar& Local() { return static_cast<RecordingAvatar&>(*home.LocalAvatar()); }
  RecordingAvatar* User(uint32_t id) { return static_cast<RecordingAvatar*>(home.FindAvatar(id)); }
  // In home 7 with users 5 and 6; logs and events cleared.
  void EnterWithUsers() {
    Deliver(EnterHome(7, {{5, false}, {6, false}}));
    Clear();
  }
  // Logs, raised events and sent packets are cleared; the scene's avatar list and built
  // decorations stay.
  void Clear() {
    scene.log.clear();
    host.events.raised.clear();
    host.sent.clear();
  }

  RecordingControllerHost host;
  RecordingScene scene;
  platform::FakeClock clock;
  VL3D::Game::CRVHSController home;
};

}  // namespace orv_test
