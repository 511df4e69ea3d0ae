// The exact bytes of every request the IM controller sends, and the gates
// that keep a request from being sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/im/im_test_support.h"

using namespace orv_test;
using VL3D::Game::CRVIMController;

namespace {

// Each int is narrowed to uint8_t by the iterator-range constructor, so literals must stay within
// 0..255 or they wrap silently.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return {values.begin(), values.end()};
}

// Appends the characters of b to a copy of a, with b's own length deciding the count, so a string
// built with an explicit length keeps its embedded NULs (as the 16-byte padded "cat" field below).
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::string& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// Every packet begins with its total length as a little-endian u16, two request-specific bytes and
// four zero bytes. Then, for example, the whisper is 20 + 3 = 23 bytes, with target 0x0A0B in a
// u32 at offset 8, four zeros, the text length 3 as u32 at offset 16, and the text with no
// terminator.
TEST(ImRequests, GoldenBytes) {
  ImFixture f;
  f.im.Login(0x01020304);
  // The answered IM login is what lets ModifyPConfig, ChangeState and EnterHome send at all, as
  // the gating test below shows.
  f.Deliver(ImFixture::LoginResult({}, {}));
  EXPECT_TRUE(f.im.SendWhisper(0x0A0B, "hi!"));
  VL3D::Game::PersonalConfigBlock block{};
  // Each byte holds its own index, so a shifted or reordered copy of the block shows up in the
  // comparison.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  EXPECT_TRUE(f.im.ModifyPConfig(block.data()));
  EXPECT_TRUE(f.im.ChangeState(5));
  EXPECT_TRUE(f.im.EnterHome(0x1234, "cat"));
  EXPECT_TRUE(f.im.EnterHome(0x1234, "0123456789abcdefXYZ"));

  // Six packets: the IM login plus the five requests, so delivering the login result itself sends
  // nothing.
  ASSERT_EQ(f.host.sent.size(), 6u);
  EXPECT_EQ(f.host.sent[0], Bytes({12, 0, 0x00, 0x03, 0, 0, 0, 0, 4, 3, 2, 1}));
  EXPECT_EQ(f.host.sent[1],
            Concat(Bytes({23, 0, 0x00, 0x01, 0, 0, 0, 0, 0x0B, 0x0A, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}), "hi!"));
  // 144 = 8 header bytes + the whole block, which therefore is 136 bytes and is copied unchanged.
  std::vector<uint8_t> config = Bytes({144, 0, 0x07, 0x03, 0, 0, 0, 0});
  config.insert(config.end(), block.begin(), block.end());
  EXPECT_EQ(f.host.sent[2], config);
  EXPECT_EQ(f.host.sent[3], Bytes({12, 0, 0x09, 0x03, 0, 0, 0, 0, 5, 0, 0, 0}));
  // 28 = 12 + 16: the u32 id, then a fixed 16-byte text field padded with NULs.
  EXPECT_EQ(f.host.sent[4], Concat(Bytes({28, 0, 0x03, 0x01, 0, 0, 0, 0, 0x34, 0x12, 0, 0}),
                                   std::string("cat\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)));
  // A 16-character answer fills its field without a terminator.
  EXPECT_EQ(f.host.sent[5],
            Concat(Bytes({28, 0, 0x03, 0x01, 0, 0, 0, 0, 0x34, 0x12, 0, 0}), "0123456789abcdef"));
}

// 8192 characters is the longest whisper accepted, and 20 + 8192 = 8212 still fits the u16 length
// at offset 0.
TEST(ImRequests, WhisperOfTheMaximumLengthAndOneByteMore) {
  ImFixture f;
  std::string text(8192, 'z');
  EXPECT_TRUE(f.im.SendWhisper(3, text.c_str()));
  ASSERT_EQ(f.host.sent.size(), 1u);
  EXPECT_EQ(f.host.sent[0].size(), 8212u);
  EXPECT_EQ(U16At(f.host.sent[0], 0), 8212);
  EXPECT_EQ(U32At(f.host.sent[0], 16), 8192u);
  text += 'z';
  // One character over the limit, a zero target and a null text are each refused before anything
  // is sent, so the count stays at 1.
  EXPECT_FALSE(f.im.SendWhisper(3, text.c_str()));
  EXPECT_FALSE(f.im.SendWhisper(0, "x"));
  EXPECT_FALSE(f.im.SendWhisper(3, nullptr));
  EXPECT_EQ(f.host.sent.size(), 1u);
}

TEST(ImRequests, GatedRequestsNeedConnectionLoginAndImLogin) {
  VL3D::Game::PersonalConfigBlock block{};
  // Return values are ignored here; only what reaches the host's sent list is checked.
  auto sendAll = [&](ImFixture& f) {
    f.im.ModifyPConfig(block.data());
    f.im.ChangeState(1);
    f.im.EnterHome(5, "a");
  };
  {
    ImFixture f;  // IM login not yet answered
    f.im.Login(0);
    // Drops the IM login packet so that only the three requests are counted.
    f.host.sent.clear();
    sendAll(f);
    EXPECT_TRUE(f.host.sent.empty());
  }
  {
    ImFixture f;
    f.LogIn();
    // The host reporting no login blocks the requests even after the IM login was answered.
    f.host.loginState = 0;
    sendAll(f);
    EXPECT_TRUE(f.host.sent.empty());
  }
  {
    ImFixture f;
    f.LogIn();
    // Bad arguments are refused even when every gate is open, and none of them leaves a packet.
    EXPECT_FALSE(f.im.ModifyPConfig(nullptr));
    EXPECT_FALSE(f.im.EnterHome(0, "a"));
    EXPECT_FALSE(f.im.EnterHome(5, nullptr));
    EXPECT_TRUE(f.host.sent.empty());
    sendAll(f);
    EXPECT_EQ(f.host.sent.size(), 3u);
  }
}

// SendWhisper needs no IM login. Its true result only says the request was built, since the host's
// gate can still drop it.
TEST(ImRequests, WhisperIsNotGatedButTheSendGateStillDropsIt) {
  ImFixture f;  // no IM login at all
  EXPECT_TRUE(f.im.SendWhisper(3, "a"));
  EXPECT_EQ(f.host.sent.size(), 1u);
  // With authReceived false the host keeps the packet, so the count stays at 1.
  f.host.authReceived = false;
  EXPECT_TRUE(f.im.SendWhisper(3, "a"));
  EXPECT_EQ(f.host.sent.size(), 1u);
}

TEST(ImRequests, ImLoginIsSentOnceUnlessLoggedIn) {
  ImFixture f;
  f.host.loginState = 0;
  f.im.Login(0);
  // A second Login while the login is pending and the host is not logged in is not resent; once
  // loginState is 2, it is sent again and the state stays kLoginSent.
  f.im.Login(0);  // already sent and not logged in: nothing
  EXPECT_EQ(f.host.sent.size(), 1u);
  f.host.loginState = 2;
  f.im.Login(0);
  EXPECT_EQ(f.host.sent.size(), 2u);
  EXPECT_EQ(f.im.ImState(), CRVIMController::kLoginSent);
}
