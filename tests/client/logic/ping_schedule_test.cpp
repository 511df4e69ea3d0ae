/*
 * Exercises PingSchedule's timer and ping packet. Ticking half-second frames measures how long
 * Tick takes to report a ping due; this differs before the first ping, after an unanswered ping
 * and after an answered one. The packet layout and the delay worked out from the echoed seconds
 * and a millisecond clock are checked, and extreme echoes are fed in with no result checked.
 */
#include "client/logic/ping_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using VL3D::Game::PingSchedule;

namespace {

// Frames of `step` seconds until a ping is due; returns the time it took.
float SecondsUntilPing(PingSchedule& s, float step = 0.5f) {
  // The result counts the frame on which Tick returned true: 40 false ticks then a true one give
  // 20.5. It returns -1 after 1000 s.
  float t = 0;
  while (!s.Tick(step)) {
    t += step;
    if (t > 1000) return -1;
  }
  return t + step;
}

}  // namespace

TEST(PingSchedule, FirstAfterTwentySecondsThenSixtyOrEighty) {
  PingSchedule s;
  s.Start(1000);
  EXPECT_FLOAT_EQ(SecondsUntilPing(s), 20.5f) << "the timer starts at 40 and must pass 60";
  s.MakePing(21500);
  EXPECT_FALSE(s.Answered());
  EXPECT_FLOAT_EQ(SecondsUntilPing(s), 80.5f) << "unanswered: 80 s";
  s.MakePing(102000);
  s.OnReply(101.0f, 102100);
  EXPECT_TRUE(s.Answered());
  EXPECT_FLOAT_EQ(SecondsUntilPing(s), 60.5f) << "answered: 60 s";
}

TEST(PingSchedule, PacketAndDelay) {
  PingSchedule s;
  // -100 before any reply has been seen.
  EXPECT_EQ(s.LastDelay(), -100);
  s.Start(1000);
  auto packet = s.MakePing(5000);
  EXPECT_EQ(packet[0], 12);
  EXPECT_EQ(packet[2], 2);
  float seconds;
  std::memcpy(&seconds, &packet[8], 4);
  // Seconds since Start: (5000 - 1000) / 1000 = 4.0.
  EXPECT_FLOAT_EQ(seconds, 4.0f);
  // The echoed 4.0 s puts the send at 1000 + 4000 = 5000, so a reply at 5250 gives 250.
  EXPECT_EQ(s.OnReply(seconds, 5250), 250);
  EXPECT_EQ(s.LastDelay(), 250);
  // A hostile echo gives some delay, never undefined behaviour.
  s.OnReply(std::numeric_limits<float>::quiet_NaN(), 5250);
  s.OnReply(1e30f, 5250);
  s.OnReply(-1e30f, 5250);
}
