// The ping that measures the network delay: while logged in, one ping 60 s
// after the previous one when it was answered, or 80 s after it in any case.
// The packet carries the seconds since the logic started; the reply echoes
// them back.
#pragma once
#include <cstdint>
#include <vector>

namespace VL3D::Game {

inline constexpr uint16_t kPingPacketLength = 12;
inline constexpr uint16_t kPingPacketId = 2;

class PingSchedule {
 public:
  static constexpr float kFirstTimer = 40.0f;
  static constexpr float kAnsweredInterval = 60.0f;
  static constexpr float kUnansweredInterval = 80.0f;
  static constexpr int kNoDelayYet = -100;

  // Restarts the clock (milliseconds of the system timer now) and the timer.
  void Start(uint32_t nowMs);

  // Adds the frame time; true when a ping is due (the timer then restarts).
  bool Tick(float frameTime);

  // The ping packet for now; marks the ping unanswered.
  std::vector<uint8_t> MakePing(uint32_t nowMs);

  // A reply echoing `echo`: returns the delay in milliseconds.
  int OnReply(float echo, uint32_t nowMs);

  int LastDelay() const { return lastDelay_; }
  bool Answered() const { return answered_; }
  float Timer() const { return timer_; }

 private:
  uint32_t clockStartMs_ = 0;
  float timer_ = kFirstTimer;
  float lastSent_ = 0.0f;
  float previousSent_ = 0.0f;
  float lastEcho_ = 0.0f;
  int lastDelay_ = kNoDelayYet;
  bool answered_ = true;
};

}  // namespace VL3D::Game
