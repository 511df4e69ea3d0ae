// An ILoginHost for login controller tests: records what the controller asks
// of the logic object, and sends through the same gate as the logic object.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "client/login/login_host.h"
#include "tests/support/recording_events.h"

namespace orv_test {

class FakeLoginHost : public VL3D::Game::ILoginHost {
 public:
  RecordingEvents events;
  std::vector<std::vector<uint8_t>> sent;
  std::vector<std::string>
      calls;  // "connect", "download", "updater-flag", "message:<text>", "close", "im:<n>"
  uint32_t connectionState = 0;
  uint32_t loginState = 0;
  bool authReceived = false;  // mirrored by the test from the controller
  VL3D::Game::VersionPair own{"1.0", "2.0"};
  // Connecting succeeds at once: the state goes to 2.
  bool connectCompletes = true;
  std::function<bool()> authGate;

  HRESULT Send(const void* packet, uint32_t length) override {
    if (connectionState != 2 || (authGate && !authGate())) return E_UNEXPECTED;
    const uint8_t* b = static_cast<const uint8_t*>(packet);
    sent.emplace_back(b, b + length);
    return S_OK;
  }
  VL3D::IScriptEvents& Events() override { return events; }
  uint32_t ConnectionState() const override { return connectionState; }
  uint32_t LoginState() const override { return loginState; }
  uint32_t CurrentUserId() const override { return 0; }
  void Connect() override {
    calls.push_back("connect");
    if (connectionState == 0) connectionState = connectCompletes ? 2 : 1;
  }
  const VL3D::Game::VersionPair& ClientVersionPair() const override { return own; }
  void DownloadUpdater() override { calls.push_back("download"); }
  void RequestUpdaterAtExit() override { calls.push_back("updater-flag"); }
  void ShowMessage(const char* text, const char* caption) override {
    calls.push_back(std::string("message:") + text + "|" + caption);
  }
  void CloseClient() override { calls.push_back("close"); }
  void StartIMLogin(uint32_t option) override { calls.push_back("im:" + std::to_string(option)); }
};

}  // namespace orv_test
