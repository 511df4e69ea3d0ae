// Home chat on a fake clock: length, rate and repeat rules.
#include <gtest/gtest.h>

#include "tests/client/home/home_test_support.h"

using namespace orv_test;

namespace {

// One step of a chat script: the second it is sent at, the text, and the word SendHomeMessage must
// answer.
struct Say {
  int64_t atSecond;
  std::string text;
  const char* word;
};

void RunScript(HomeFixture& f, const std::vector<Say>& script) {
  int64_t now = 0;
  for (const Say& say : script) {
    // The clock moves by the difference from the previous step, so atSecond is absolute and steps
    // must come in time order.
    f.clock.AdvanceMicroseconds((say.atSecond - now) * 1'000'000);
    now = say.atSecond;
    EXPECT_STREQ(f.home.SendHomeMessage(1, 2, say.text.c_str()), say.word) << say.atSecond << " " << say.text;
  }
}

}  // namespace

// Traced: "Hello" at 0 is sent; "other" at 2 is too fast; "hELLO" at 3 is a repeat, so letter case
// is ignored; "other" at 3 passes, so three seconds is enough; "third" at 5 is too fast against 3;
// 128 bytes is the longest text taken.
TEST(HomeChat, LengthRateAndRepeat) {
  HomeFixture f;
  RunScript(f, {
                   {0, "", "too_short"},
                   {0, std::string(129, 'a'), "too_long"},
                   {0, "Hello", "ok"},  // the first message is never too fast
                   {2, "other", "too_fast"},
                   {3, "hELLO", "repeat"},
                   {3, "other", "ok"},
                   {5, "third", "too_fast"},  // the refusals did not move the time
                   {6, std::string(128, 'b'), "ok"},
               });
  EXPECT_EQ(f.host.sent.size(), 3u);
  EXPECT_EQ(f.home.ChatRules().LastText(), std::string(128, 'b'));
}

TEST(HomeChat, GoldenBytes) {
  HomeFixture f;
  EXPECT_STREQ(f.home.SendHomeMessage(0x11, 0x22, "hi"), "ok");
  EXPECT_EQ(f.host.sent.at(0),
            PacketBuilder(Home::kHomeChat).U32(0).U32(0x11).U32(0x22).U32(2).Raw("hi").Finish());
}

TEST(HomeChat, ADroppedSendIsAFailureAndDoesNotCount) {
  HomeFixture f;
  // With authReceived false, or later connectionState 1, the send is dropped and the rules record
  // neither its text nor its time.
  f.host.authReceived = false;
  EXPECT_STREQ(f.home.SendHomeMessage(1, 2, "hello"), "failed");
  EXPECT_FALSE(f.home.ChatRules().LastTime());
  f.host.authReceived = true;
  EXPECT_STREQ(f.home.SendHomeMessage(1, 2, "hello"), "ok");  // neither too fast nor a repeat

  // A later drop keeps the last accepted text and time.
  f.clock.AdvanceMicroseconds(5'000'000);
  f.host.connectionState = 1;
  EXPECT_STREQ(f.home.SendHomeMessage(1, 2, "again"), "failed");
  EXPECT_EQ(f.home.ChatRules().LastText(), "hello");
  EXPECT_EQ(f.home.ChatRules().LastTime(), 0);
  f.host.connectionState = 2;
  EXPECT_STREQ(f.home.SendHomeMessage(1, 2, "again"), "ok");
  // LastTime counts seconds of the fake clock: 0 from the first hello, 5 after the retry five
  // seconds on.
  EXPECT_EQ(f.home.ChatRules().LastTime(), 5);
  EXPECT_EQ(f.host.sent.size(), 2u);
}

TEST(HomeChat, MissingTextIsTooShort) {
  HomeFixture f;
  EXPECT_STREQ(f.home.SendHomeMessage(1, 2, nullptr), "too_short");
}
