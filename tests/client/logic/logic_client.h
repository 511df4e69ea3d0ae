// One client's logic object against a stand-in community server on loopback,
// wired as the client wires it: the logic object owns the socket and routes
// every packet to its controllers, the login controller answers the
// server's challenge and starts the IM login, and an optional home
// controller over the test's scene receives the home messages.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/home/home_controller.h"
#include "client/logic/logic.h"
#include "platform/clock/clock.h"
#include "tests/client/logic/logic_test_support.h"

namespace orv_test {

class LogicClient {
 public:
  // Starts the logic object and asks it to log in as `user` (with no user,
  // the test logs in itself through the login controller). With a scene,
  // a home controller over it is attached first (its clock is the real
  // one unless `homeClock` is given). `versionPair` is the server's.
  LogicClient(uint16_t port, const std::string& user, const std::string& password,
              VL3D::Game::IHomeScene* scene = nullptr, platform::Clock* homeClock = nullptr,
              const VL3D::Game::VersionPair& versionPair = {"1.0", "1.0"}) {
    logic = std::make_unique<VL3D::Game::CRVLogic>(events, env, clock);
    logic->SetServer("127.0.0.1", port);
    logic->SetClientVersionPair(versionPair);
    if (scene) {
      home = std::make_unique<VL3D::Game::CRVHSController>(*scene,
                                                           homeClock ? *homeClock : platform::SystemClock());
      logic->AttachHomeController(*home);
    }
    logic->Start();
    if (!user.empty()) logic->LoginController().LoginGo(0, user.c_str(), password.c_str(), 0);
  }
  ~LogicClient() { logic->Stop(); }
  LogicClient(const LogicClient&) = delete;
  LogicClient& operator=(const LogicClient&) = delete;

  // The logic object's network step of one frame: the socket's packets are
  // routed and the ping kept up.
  void Frame(float seconds = 0.0f) { logic->UpdateNetwork(seconds); }

  VL3D::Game::CRVIMController& Im() const { return logic->IMController(); }
  bool LoggedIn() const { return Im().ImState() == VL3D::Game::CRVIMController::kLoggedIn; }
  bool Connected() const { return logic->ConnectionState() == VL3D::Game::CRVLogic::kConnected; }
  uint32_t UserId() const { return logic->CurrentUserId(); }
  // Sends as the logic object does (only once the server has said hello).
  HRESULT Send(const void* packet, uint32_t length) const { return logic->Send(packet, length); }

  std::vector<std::string> sequence;
  SequencedEvents events{sequence};
  RecordingEnvironment env{sequence};
  platform::FakeClock clock;
  std::unique_ptr<VL3D::Game::CRVHSController> home;
  std::unique_ptr<VL3D::Game::CRVLogic> logic;
};

}  // namespace orv_test
