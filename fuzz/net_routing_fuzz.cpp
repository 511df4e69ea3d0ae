// Bytes from the community server, as hostile as they come: framed into
// packets exactly as the socket client frames them, then routed by the logic
// object into the login, instant-message and home controllers. The first
// byte chooses the sizes of the pieces in which the stream arrives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/home/home_controller.h"
#include "client/logic/logic.h"
#include "engine/net/packet_framer.h"
#include "platform/clock/clock.h"
#include "tests/client/home/home_test_support.h"
#include "tests/support/recording_events.h"

namespace {

// No network, no files, no windows: every way out of the logic is a no-op
// and every download fails.
class QuietEnvironment : public VL3D::Game::ILogicEnvironment {
 public:
  void ShowMessage(const char*, const char*) override {}
  void CloseClient() override {}
  void SetStartUpdaterAtExit() override {}
  HRESULT HttpGet(const std::string&, bool, const VL3D::Game::DownloadBounds&, std::string& body,
                  int32_t& status, platform::http::TransferStop&) override {
    body.clear();
    status = 0;
    return E_FAIL;
  }
  std::string RootFolder() const override { return "/nonexistent-orvine-fuzz/"; }
};

size_t PieceSize(uint8_t pattern, size_t index, size_t expected) {
  if (pattern & 0x80) return expected;  // everything the framer asks for at once
  size_t size = 1 + (pattern + index * 7) % 64;
  return size < expected ? size : expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pattern = data[0];
  ++data;
  --size;

  orv_test::RecordingEvents events;
  QuietEnvironment environment;
  platform::FakeClock clock;
  orv_test::RecordingScene scene;
  VL3D::Game::CRVHSController home(scene, clock);
  VL3D::Game::CRVLogic logic(events, environment, clock);
  logic.SetClientVersionPair({"1.0", "2.0"});
  logic.AttachHomeController(home);
  logic.Start();

  VL3D::PacketFramer framer;
  if (!framer.Allocate()) return 0;
  size_t at = 0;
  for (size_t piece = 0; at < size; ++piece) {
    size_t n = PieceSize(pattern, piece, framer.BytesExpected());
    if (n > size - at) n = size - at;
    std::copy(data + at, data + at + n, framer.WritePosition());
    at += n;
    if (framer.Advance(n)) {
      logic.OnReceive(framer.Packet(), framer.PacketLength());
      framer.Next();
    }
  }
  logic.OnDisconnect();
  return 0;
}
