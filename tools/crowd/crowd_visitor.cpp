#include "tools/crowd/crowd_visitor.h"

#include <cmath>
#include <cstring>

#include "client/home/home_messages.h"
#include "client/im/im_messages.h"
#include "client/login/login_packet.h"
#include "client/wire/packet_writer.h"
#include "tools/community-server/login_service.h"

namespace crowd {

namespace {

namespace Home = VL3D::Game::Home;
namespace Im = VL3D::Game::Im;

constexpr uint16_t kAuthInfoId = 1, kLoginResultId = 40;
constexpr uint32_t kRunCode = 11, kStartBit = 0x80000000u;
// The run speed of an avatar, and the floor's height, as the client has them.
constexpr float kRunSpeed = 180.0f;
constexpr float kFloorHeight = 4.0f;

uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

CrowdVisitor::~CrowdVisitor() {
  VL3D::SocketClientClose(socket_);
}

bool CrowdVisitor::Connect(const char* host, uint16_t port) {
  return VL3D::SocketClientConnect(socket_, host, port, this) == S_OK;
}

void CrowdVisitor::OnReceive(const uint8_t* packet, uint16_t length) {
  if (length < 4) return;
  const uint16_t id = static_cast<uint16_t>(packet[2] | packet[3] << 8);
  if (id == kAuthInfoId && length >= 12 && state_ == State::kConnecting) {
    VL3D::Game::LoginPacketFields fields;
    fields.userName = config_.name;
    const std::string credential =
        community_server::Md5Text(config_.password.data(), config_.password.size());
    fields.credential = credential;
    std::memcpy(fields.challenge.data(), packet + 8, fields.challenge.size());
    const std::vector<uint8_t> login = VL3D::Game::BuildLoginPacket(fields);
    VL3D::SocketClientSend(socket_, login.data(), login.size());
    state_ = State::kLoggingIn;
  } else if (id == kLoginResultId && length >= 12 && state_ == State::kLoggingIn) {
    if (U32(packet + 4) != 0) {
      state_ = State::kRefused;
      return;
    }
    userId_ = U32(packet + 8);
    // Logged in to the instant messages too, as a user's client is after a
    // login: that is what makes the visitor online to its friends.
    VL3D::Wire::PacketWriter imLogin(12, Im::kLogin);
    imLogin.U32(8, 0);
    VL3D::SocketClientSend(socket_, imLogin.Data(), imLogin.Size());
    VL3D::Wire::PacketWriter enter(12 + Im::kHomeAnswerSize, Im::kEnterHome);
    enter.U32(8, config_.homeOwner);
    VL3D::SocketClientSend(socket_, enter.Data(), enter.Size());
    state_ = State::kEntering;
  } else if (id == Im::kEnterHome && state_ == State::kEntering) {
    state_ = State::kRefused;  // the home said no
  } else if (id == Home::kUserEnters && length >= 32 && U32(packet + 4) == userId_) {
    // Its own record: where the home put it.
    float place[3];
    std::memcpy(place, packet + 8, sizeof place);
    if (std::isfinite(place[0]) && std::isfinite(place[2])) position_ = {place[0], kFloorHeight, place[2]};
    if (state_ == State::kEntering) state_ = State::kInHome;
  }
}

float CrowdVisitor::NextRandom() {
  random_ = random_ * 1103515245u + 12345u;
  return static_cast<float>((random_ >> 8) & 0xFFFF) / 65535.0f;
}

void CrowdVisitor::SendMove(uint32_t code, bool start) {
  VL3D::Wire::PacketWriter out(40, Home::kMove);
  out.F32(8, clock_);
  out.U32(12, start ? code | kStartBit : code);
  const float values[6] = {position_.x, position_.y, position_.z, facing_.x, facing_.y, facing_.z};
  for (int i = 0; i < 6; ++i) out.F32(16 + 4 * size_t(i), values[i]);
  if (VL3D::SocketClientSend(socket_, out.Data(), out.Size()) == S_OK) ++movesSent_;
}

// A new direction: mostly anywhere, but back toward the middle when it is
// near the edge of its floor.
void CrowdVisitor::StartRun() {
  float angle = NextRandom() * 6.2831853f;
  const float distance = std::hypot(position_.x, position_.z);
  if (distance > config_.floorRadius * 0.5f)
    angle = std::atan2(-position_.x, -position_.z) + (NextRandom() - 0.5f);
  facing_ = {std::sin(angle), 0.0f, std::cos(angle)};
  running_ = true;
  untilNext_ = 0.3f + NextRandom() * 0.7f;
  SendMove(kRunCode, true);
}

void CrowdVisitor::Stop() {
  running_ = false;
  untilNext_ = 0.2f + NextRandom() * 0.8f;
  SendMove(kRunCode, false);
}

void CrowdVisitor::Step(float seconds) {
  if (state_ != State::kInHome || !(seconds > 0.0f)) return;
  clock_ += seconds;
  if (running_) {
    position_ = position_ + facing_ * (kRunSpeed * seconds);
    // Never past the edge of its floor, whatever the time step.
    const float distance = std::hypot(position_.x, position_.z);
    if (distance > config_.floorRadius) {
      position_.x *= config_.floorRadius / distance;
      position_.z *= config_.floorRadius / distance;
      return Stop();
    }
  }
  untilNext_ -= seconds;
  if (untilNext_ > 0.0f) return;
  running_ ? Stop() : StartRun();
}

}  // namespace crowd
