// An IControllerHost for controller tests: records every packet that passes
// the send gate (connected and authentication info accepted) and the events.
#pragma once
#include <cstdint>
#include <vector>

#include "client/logic/controller_host.h"
#include "tests/support/recording_events.h"

namespace orv_test {

class RecordingControllerHost : public VL3D::Game::IControllerHost {
 public:
  RecordingEvents events;
  std::vector<std::vector<uint8_t>> sent;
  uint32_t connectionState = 2;
  uint32_t loginState = 2;
  uint32_t userId = 1000;
  bool authReceived = true;

  HRESULT Send(const void* packet, uint32_t length) override {
    if (connectionState != 2 || !authReceived) return E_UNEXPECTED;
    const uint8_t* bytes = static_cast<const uint8_t*>(packet);
    sent.emplace_back(bytes, bytes + length);
    return S_OK;
  }
  VL3D::IScriptEvents& Events() override { return events; }
  uint32_t ConnectionState() const override { return connectionState; }
  uint32_t LoginState() const override { return loginState; }
  uint32_t CurrentUserId() const override { return userId; }
};

}  // namespace orv_test
