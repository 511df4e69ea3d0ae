/*
 * Keeps the ping timer and clock: Tick decides when a ping is due, MakePing stamps the seconds
 * since Start into the packet and marks it unanswered, and OnReply turns the echoed stamp back
 * into a delay.
 */
#include "client/logic/ping_schedule.h"

#include "client/wire/packet_writer.h"

namespace VL3D::Game {

void PingSchedule::Start(uint32_t nowMs) {
  clockStartMs_ = nowMs;
  timer_ = kFirstTimer;
  answered_ = true;
}

bool PingSchedule::Tick(float frameTime) {
  timer_ += frameTime;
  // After Start the timer is already at 40, so the first ping goes 20 s later.
  if ((timer_ > kAnsweredInterval && answered_) || timer_ > kUnansweredInterval) {
    timer_ = 0.0f;
    return true;
  }
  return false;
}

std::vector<uint8_t> PingSchedule::MakePing(uint32_t nowMs) {
  previousSent_ = lastSent_;
  lastSent_ = static_cast<float>(static_cast<uint32_t>(nowMs - clockStartMs_)) / 1000.0f;
  answered_ = false;
  Wire::PacketWriter packet(kPingPacketLength, kPingPacketId);
  packet.F32(8, lastSent_);
  return packet.Packet();
}

int PingSchedule::OnReply(float echo, uint32_t nowMs) {
  lastEcho_ = echo;
  answered_ = true;
  // A hostile echo (NaN, huge) must not make the conversion undefined.
  double sentMs = static_cast<double>(echo) * 1000.0;
  if (!(sentMs >= -2147483648.0 && sentMs <= 2147483647.0)) sentMs = 0.0;
  // Worked case: start 1000 ms, echo 2.5 s, now 3700 ms gives 3700 - 2500 - 1000 = 200 ms.
  lastDelay_ = static_cast<int>(nowMs - static_cast<uint32_t>(static_cast<int32_t>(sentMs)) - clockStartMs_);
  return lastDelay_;
}

}  // namespace VL3D::Game
