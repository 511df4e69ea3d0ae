// One client of the home end-to-end tests: the socket, the login packet, the
// instant-message controller (it asks to enter a home) and the home
// controller over a scene, against the stand-in community server.
#pragma once
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "client/home/home_controller.h"
#include "client/im/im_controller.h"
#include "client/login/login_packet.h"
#include "engine/net/socket_client.h"
#include "engine/resource/texture/texture.h"
#include "tests/support/recording_events.h"
#include "tools/community-server/login_service.h"

namespace home_gl_test {

using namespace VL3D;
using namespace VL3D::Game;
namespace cs = community_server;
namespace gfx = platform::gfx;

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The content as the build staged it: each file under its engine path in
// scripts and under the program folder "P\\" in files.
inline void StageDemoContent(std::map<std::string, std::string>& files,
                             std::map<std::string, std::string>& scripts) {
  const std::filesystem::path content = std::filesystem::path(ORV_BINARY_DIR) / "content/files/Content";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file()) continue;
    std::string name = "Content\\" + std::filesystem::relative(entry.path(), content).string();
    for (char& c : name)
      if (c == '/') c = '\\';
    files["P\\" + name] = scripts[name] = ReadFile(entry.path());
  }
}

inline gfx::Matrix ToDevice(const Matrix& m) {
  gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

class DeviceEnvironment : public ITextureEnvironment {
 public:
  gfx::IDevice* Device() override { return device; }
  gfx::IDevice* device = nullptr;
};

class Client : public SocketReceiver, public IControllerHost {
 public:
  static constexpr uint16_t kAuthInfoId = 1, kLoginResultId = 40;

  Client(IHomeScene& scene, uint16_t port, std::string user = "demo", std::string password = "demo")
      : home(scene), user_(std::move(user)), password_(std::move(password)) {
    im.Start(*this);
    home.Start(*this);
    SocketClientConnect(socket, "127.0.0.1", port, this);
  }
  ~Client() override { SocketClientClose(socket); }

  void OnReceive(const uint8_t* packet, uint16_t length) override {
    const uint16_t id = static_cast<uint16_t>(packet[2] | packet[3] << 8);
    if (id == kAuthInfoId && length >= 12) {
      authReceived_ = true;
      LoginPacketFields fields;
      fields.userName = user_;
      std::string credential = cs::Md5Text(password_.data(), password_.size());
      fields.credential = credential;
      std::copy(packet + 8, packet + 12, fields.challenge.begin());
      auto login = BuildLoginPacket(fields);
      Send(login.data(), static_cast<uint32_t>(login.size()));
    } else if (id == kLoginResultId && length >= 12 && cs::GetU32(packet + 4) == 0) {
      userId_ = cs::GetU32(packet + 8);
      im.Login(0);
    } else if (id >= 0x100 && id <= 0x400) {
      im.Dispatch(packet, length);
    } else if (id >= 0x1200 && id <= 0x12FF) {
      home.Dispatch(packet, length);
    }
  }
  void OnDisconnect() override { home.Reset(); }
  void OnConnected() override {}
  void OnConnectError() override {}

  HRESULT Send(const void* packet, uint32_t length) override {
    if (!socket.Connected() || !authReceived_) return E_UNEXPECTED;
    return SocketClientSend(socket, packet, length);
  }
  IScriptEvents& Events() override { return events; }
  uint32_t ConnectionState() const override { return socket.Connected() ? 2 : 0; }
  uint32_t LoginState() const override { return userId_ ? 2 : 0; }
  uint32_t CurrentUserId() const override { return userId_; }

  orv_test::RecordingEvents events;
  SocketClient socket;
  CRVIMController im;
  CRVHSController home;

 private:
  std::string user_, password_;
  bool authReceived_ = false;
  uint32_t userId_ = 0;
};

}  // namespace home_gl_test
