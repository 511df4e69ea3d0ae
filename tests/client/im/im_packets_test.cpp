// Received instant-message packets -> script events, including short,
// inconsistent and hostile packets, which raise nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/client/im/im_test_support.h"

using namespace orv_test;
namespace Im = VL3D::Game::Im;

namespace {

// One table row holds a label for SCOPED_TRACE, a factory that builds the packet afresh for each
// run, and the event lines expected in order. The list is empty when the packet must raise
// nothing.
struct PacketCase {
  const char* label;
  std::function<std::vector<uint8_t>()> packet;
  std::vector<std::string> events;
};

// Lays out the sender, a value shown as the event's second argument, and the declared text length,
// then present bytes of 'w'. Setting declared and present apart builds inconsistent packets.
std::vector<uint8_t> Whisper(uint32_t sender, uint32_t declared, size_t present, uint32_t value = 9) {
  return PacketBuilder(Im::kWhisper)
      .U32(sender)
      .U32(value)
      .U32(declared)
      .Raw(std::string(present, 'w'))
      .Finish();
}
// The text goes into a field of textWidth bytes; code 170 needs the full 32, so a width of 28
// makes the packet too short.
std::vector<uint8_t> Invitation(uint32_t code, const std::string& text, size_t textWidth) {
  return PacketBuilder(Im::kInvitation).U32(code).U32(42).Text(text, textWidth).Finish();
}
// A result code, then a user id; each return handler raises both as its event's two arguments.
std::vector<uint8_t> Return(uint16_t id, uint32_t result, uint32_t user) {
  return PacketBuilder(id).U32(result).U32(user).Finish();
}
// Declares count K but writes only records pairs of user 100 + i with state i + 1, then pad zero
// bytes, so K and the real size can disagree.
std::vector<uint8_t> UserStates(uint32_t count, size_t records, size_t pad = 0) {
  PacketBuilder p(Im::kUserState);
  p.U32(count);
  for (size_t i = 0; i < records; ++i)
    p.U32(static_cast<uint32_t>(100 + i)).U32(static_cast<uint32_t>(i + 1));
  return p.Zeros(pad).Finish();
}
// Writes user 55 and a reason code, then the question text in a field of questionBytes bytes;
// reason 10 needs the full 16.
std::vector<uint8_t> EnterHomeFailed(uint32_t reason, size_t questionBytes) {
  return PacketBuilder(Im::kEnterHome).U32(55).U32(reason).Text("your pet's name?", questionBytes).Finish();
}
// Starts from the fixture's result with no ids and writes the friend count to bytes 172 to 175 and
// the black-list count to bytes 176 to 179, low byte first. It then appends idBytes bytes of 1 and
// rewrites the 16-bit length at bytes 0 and 1, so the counts and the size can disagree.
std::vector<uint8_t> LoginCounts(uint32_t friends, uint32_t black, size_t idBytes) {
  auto p = ImFixture::LoginResult({}, {});
  p[172] = static_cast<uint8_t>(friends), p[173] = static_cast<uint8_t>(friends >> 8);
  p[174] = static_cast<uint8_t>(friends >> 16), p[175] = static_cast<uint8_t>(friends >> 24);
  p[176] = static_cast<uint8_t>(black), p[177] = static_cast<uint8_t>(black >> 8);
  p[178] = static_cast<uint8_t>(black >> 16), p[179] = static_cast<uint8_t>(black >> 24);
  p.resize(p.size() + idBytes, 1);
  p[0] = static_cast<uint8_t>(p.size()), p[1] = static_cast<uint8_t>(p.size() >> 8);
  return p;
}

// Exactly as long as the whisper limit: the 8192-byte case expects it back whole, and one byte
// more raises nothing.
const std::string kMaxText(Im::kMaxWhisperBytes, 'w');

// A row expecting {} covers a packet that is short, has inconsistent counts, or carries an unknown
// code or id, and it must raise no event.
const PacketCase kCases[] = {
    // IM login result.
    {"login failed", [] { return PacketBuilder(Im::kLogin).U32(3).U32(0).Finish(); }, {"OnIMLoginFailed"}},
    {"login failed, 11 bytes", [] { return PacketBuilder(Im::kLogin).U32(3).U32(0).Cut(11); }, {}},
    {"login F=2 B=1 at 192 bytes",
     [] {
       // 180 bytes without ids plus 4 for each of the three ids gives 192.
       return ImFixture::LoginResult({7, 8}, {9});
     },
     {"OnIMLoginOK"}},
    {"login F=2 B=1 at 188 bytes", [] { return LoginCounts(2, 1, 8); }, {}},
    {"login 179 bytes", [] { return PacketBuilder(Im::kLogin).U32(0).Zeros(171).Finish(); }, {}},
    // 4 x (2^30 + 2^30) is 2^33: 0 in 32 bits.
    {"login huge counts", [] { return LoginCounts(1u << 30, 1u << 30, 0); }, {}},
    {"login counts wrap to 0", [] { return LoginCounts(0xFFFFFFFFu, 1, 4); }, {}},
    // Whispers.
    {"whisper", [] { return Whisper(5, 2, 2); }, {"OnWhisperArrive d:5 d:9 s:ww"}},
    {"whisper of 8192 bytes",
     [] { return Whisper(5, 8192, 8192); },
     {"OnWhisperArrive d:5 d:9 s:" + kMaxText}},
    {"whisper of 8193 bytes", [] { return Whisper(5, 8193, 8193); }, {}},
    {"whisper shorter than declared", [] { return Whisper(5, 10, 9); }, {}},
    {"whisper length 0xFFFFFFF0", [] { return Whisper(5, 0xFFFFFFF0u, 4); }, {}},
    {"whisper from user 0", [] { return Whisper(0, 2, 2); }, {}},
    {"whisper 15 bytes", [] { return PacketBuilder(Im::kWhisper).U32(5).U32(9).Zeros(3).Finish(); }, {}},
    {"whisper with a zero byte",
     [] { return PacketBuilder(Im::kWhisper).U32(5).U32(1).U32(5).Raw(std::string("ab\0cd", 5)).Finish(); },
     {"OnWhisperArrive d:5 d:1 s:ab"}},
    // Invitations.
    {"invite 0", [] { return Invitation(0, "", 0); }, {"OnInviteOK d:42"}},
    {"invite 1", [] { return Invitation(1, "", 0); }, {"OnInviteError d:42"}},
    {"invite 10", [] { return Invitation(10, "", 0); }, {"OnInviteNeedValidate d:42"}},
    {"invite 11", [] { return Invitation(11, "busy", 32); }, {"OnInviteRefuse d:42 s:busy"}},
    {"invite 14", [] { return Invitation(14, "", 0); }, {"OnInviteOffline d:42"}},
    {"invite 15", [] { return Invitation(15, "", 0); }, {"OnInviteOfflineByMsg d:42"}},
    {"invite 31", [] { return Invitation(31, "", 0); }, {"OnInviteYourExceed d:42"}},
    {"invite 47", [] { return Invitation(47, "", 0); }, {"OnInviteObjectExceed d:42"}},
    {"invite 170", [] { return Invitation(170, "hello", 32); }, {"OnInviteArrive d:42 s:hello"}},
    {"invite 170 with a full 32-byte text",
     [] { return Invitation(170, std::string(40, 'x'), 32); },
     {"OnInviteArrive d:42 s:" + std::string(32, 'x')}},
    {"invite 170 at 40 bytes", [] { return Invitation(170, "hello", 28); }, {}},
    {"invite 175", [] { return Invitation(175, "", 0); }, {"OnInviteOKAndAddYou d:42"}},
    {"invite unknown code", [] { return Invitation(99, "", 0); }, {}},
    {"invite 11 bytes", [] { return PacketBuilder(Im::kInvitation).U32(0).Zeros(3).Finish(); }, {}},
    // Returns.
    {"delete-friend return",
     [] { return Return(Im::kDeleteFriendReturn, 0, 7); },
     {"OnDelFriendReturn d:0 d:7"}},
    {"delete-friend return failed",
     [] { return Return(Im::kDeleteFriendReturn, 4, 7); },
     {"OnDelFriendReturn d:4 d:7"}},
    {"black-list return",
     [] { return Return(Im::kAddToBlackListReturn, 0, 7); },
     {"OnAddToBlackListReturn d:0 d:7"}},
    {"unblack-list return",
     [] { return Return(Im::kDeleteFromBlackListReturn, 0, 9); },
     {"OnDelFromBlackListReturn d:0 d:9"}},
    {"validate return",
     [] { return Return(Im::kValidateInvitationReturn, 0, 3); },
     {"OnValidInviteReturn d:0 d:3"}},
    {"return 11 bytes", [] { return PacketBuilder(Im::kDeleteFriendReturn).U32(0).Zeros(3).Finish(); }, {}},
    {"friend deleted you",
     [] { return PacketBuilder(Im::kFriendDeletedYou).U32(8).Finish(); },
     {"OnFriendDelSelf d:8"}},
    {"friend deleted you 7 bytes", [] { return PacketBuilder(Im::kFriendDeletedYou).Zeros(3).Finish(); }, {}},
    {"fly note", [] { return PacketBuilder(Im::kFlyNote).U32(77).Finish(); }, {"OnFlyNoteArrive d:77"}},
    // Personal configuration return.
    {"config error",
     [] { return PacketBuilder(Im::kPersonalConfig).U32(1).Finish(); },
     {"OnModifyPConfigError"}},
    {"config ok",
     [] {
       // The six fields are 16, 16, 8, 32, 32 and 32 bytes, 136 in all after the result code. A
       // field filled to its width comes back whole, and the 143-byte case below is one byte short
       // of the 144 needed.
       return PacketBuilder(Im::kPersonalConfig)
           .U32(0)
           .Text("a", 16)
           .Text(std::string(16, 'b'), 16)
           .Text("cccccccc", 8)
           .Text("d", 32)
           .Text("", 32)
           .Text(std::string(32, 'f'), 32)
           .Finish();
     },
     {"OnModifyPConfigOK s:a s:" + std::string(16, 'b') + " s:cccccccc s:d s: s:" + std::string(32, 'f')}},
    {"config ok at 143 bytes",
     [] { return PacketBuilder(Im::kPersonalConfig).U32(0).Zeros(135).Finish(); },
     {}},
    // User states.
    {"user states",
     [] { return UserStates(2, 2, 8); },
     {"OnUserStateChanged d:100 d:1", "OnUserStateChanged d:101 d:2"}},
    // K records of 8 bytes from offset 8 fill 8 + 8K bytes, and no more are needed.
    {"user states K=2 at 24 bytes",
     [] { return UserStates(2, 2); },
     {"OnUserStateChanged d:100 d:1", "OnUserStateChanged d:101 d:2"}},
    {"user states K=3 a byte short", [] { return UserStates(3, 2, 7); }, {}},
    {"user states K=0", [] { return UserStates(0, 0, 8); }, {}},
    // 8 x 2^29 is 2^32: 0 in 32 bits.
    {"user states huge K", [] { return UserStates(1u << 29, 1); }, {}},
    {"user states huge K", [] { return UserStates(1u << 28, 1); }, {}},
    // Enter-home failed.
    {"enter home needs an answer",
     [] { return EnterHomeFailed(10, 16); },
     {"OnEnterHomeFailed d:55 s:needanswer s:your pet's name?"}},
    {"needs an answer at 27 bytes", [] { return EnterHomeFailed(10, 15); }, {}},
    {"enter home banned", [] { return EnterHomeFailed(11, 0); }, {"OnEnterHomeFailed d:55 s:banned"}},
    {"enter home answer error",
     [] { return EnterHomeFailed(14, 0); },
     {"OnEnterHomeFailed d:55 s:answer_error"}},
    {"enter home failed", [] { return EnterHomeFailed(15, 0); }, {"OnEnterHomeFailed d:55 s:failed"}},
    {"enter home reason 12", [] { return EnterHomeFailed(12, 0); }, {}},
    {"enter home reason 13", [] { return EnterHomeFailed(13, 0); }, {}},
    // Ids without a handler.
    {"id 0x102", [] { return PacketBuilder(0x102).U32(0).U32(0).Finish(); }, {}},
    {"id 0x400", [] { return PacketBuilder(0x400).U32(0).U32(0).Finish(); }, {}},
};

}  // namespace

// Each case gets a new fixture, so no state or event from an earlier case carries over, and only
// the events that one packet raised are compared.
TEST(ImPackets, EachPacketRaisesItsEventsOrNothing) {
  for (const PacketCase& c : kCases) {
    SCOPED_TRACE(c.label);
    ImFixture f;
    f.Deliver(c.packet());
    EXPECT_EQ(EventLines(f.host.events), c.events);
  }
}

// A controller built without the fixture's setup still accepts a fly note, with Dispatch returning
// true, and its state stays 0.
TEST(ImPackets, NothingIsRaisedBeforeStart) {
  VL3D::Game::CRVIMController im;
  auto packet = PacketBuilder(Im::kFlyNote).U32(1).Finish();
  EXPECT_TRUE(im.Dispatch(packet.data(), static_cast<uint16_t>(packet.size())));
  EXPECT_EQ(im.ImState(), 0u);
}

// The fixture's setup creates 23 events in all; six of them are checked by name.
TEST(ImPackets, StartCreatesEveryEvent) {
  ImFixture f;
  EXPECT_EQ(f.host.events.created.size(), 23u);
  for (const char* name : {"OnIMLoginOK", "OnWhisperArrive", "OnInviteOKAndAddYou", "OnUserStateChanged",
                           "OnEnterHomeFailed", "OnModifyPConfigError"})
    EXPECT_TRUE(f.host.events.created.count(name)) << name;
}
