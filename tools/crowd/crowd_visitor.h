// One scripted visitor on the client's protocol: it connects, answers the
// authentication info with the login packet, logs in to the instant
// messages (so its friends see it online), asks to enter a home and, once
// in, runs about the home's floor: it stands a while, runs in a new
// direction, stops, and so on, reporting each start and stop with the
// movement packet as a user's client does. Driven by its owner's loop:
// Poll for the socket, Step for the time that passed.
#pragma once
#include <cstdint>
#include <string>

#include "engine/math/vector.h"
#include "engine/net/socket_client.h"

namespace crowd {

struct VisitorConfig {
  std::string name;
  std::string password;
  uint32_t homeOwner = 0;      // whose home to enter
  uint32_t seed = 1;           // of its wandering
  float floorRadius = 150.0f;  // it stays this near the home's middle
};

class CrowdVisitor final : public VL3D::SocketReceiver {
 public:
  enum class State { kConnecting, kLoggingIn, kEntering, kInHome, kRefused, kClosed };

  explicit CrowdVisitor(VisitorConfig config) : config_(std::move(config)), random_(config_.seed) {}
  ~CrowdVisitor() override;

  bool Connect(const char* host, uint16_t port);
  void Poll() { VL3D::SocketClientPoll(socket_); }
  // Moves it on by `seconds` of its wandering (only while in the home).
  void Step(float seconds);

  State GetState() const { return state_; }
  uint32_t UserId() const { return userId_; }
  // Where it is by its own reckoning (what it last reported, advanced along
  // its run) and whether it is running.
  const VL3D::Vector3& Position() const { return position_; }
  bool Running() const { return running_; }
  // Movement packets it has sent.
  uint32_t MovesSent() const { return movesSent_; }

  void OnReceive(const uint8_t* packet, uint16_t length) override;
  void OnDisconnect() override { state_ = State::kClosed; }
  void OnConnected() override {}
  void OnConnectError() override { state_ = State::kClosed; }

 private:
  float NextRandom();  // 0 to 1
  void SendMove(uint32_t code, bool start);
  void StartRun();
  void Stop();

  VisitorConfig config_;
  VL3D::SocketClient socket_;
  State state_ = State::kConnecting;
  uint32_t userId_ = 0;
  uint32_t random_;
  VL3D::Vector3 position_{0.0f, 4.0f, 0.0f};
  VL3D::Vector3 facing_{0.0f, 0.0f, 1.0f};
  bool running_ = false;
  float untilNext_ = 0.0f;  // seconds until it starts or stops next
  float clock_ = 0.0f;
  uint32_t movesSent_ = 0;
};

}  // namespace crowd
