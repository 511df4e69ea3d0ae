// A device and driver for unit tests: every call is recorded as a line of
// text, the back buffer lives in memory (Clear fills it), and the answers of
// the cooperative-level test, Reset and Present can be scripted to simulate
// a lost device.
#pragma once
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/render_states.h"

namespace platform::gfx {

struct RecordingLog {
  std::vector<std::string> calls;
};

class RecordingDevice final : public IDevice {
 public:
  // slot, when given, points at this device until it is destroyed.
  RecordingDevice(RecordingLog& log, const PresentParameters& parameters, RecordingDevice** slot = nullptr);
  ~RecordingDevice() override;

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(const PresentParameters& parameters) override;
  HRESULT Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                uint32_t stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present() override;
  HRESULT SetViewport(const Viewport& viewport) override;
  HRESULT GetViewport(Viewport& viewport) override;
  HRESULT SetRenderState(uint32_t state, uint32_t value) override;
  HRESULT GetRenderState(uint32_t state, uint32_t& value) override;
  HRESULT GetDeviceCaps(DeviceCaps& caps) override;
  const PresentParameters& GetPresentParameters() const override { return parameters_; }
  HRESULT ReadBackBuffer(Image& image) override;

  // Answers of the next cooperative-level tests, in order; S_OK once empty.
  std::deque<HRESULT> cooperativeLevels;
  // Results of the next resets, in order; S_OK once empty.
  std::deque<HRESULT> resetResults;
  // While set, Present answers kDeviceLost.
  bool lost = false;
  DeviceCaps caps;

 private:
  void Record(std::string line) { log_.calls.push_back(std::move(line)); }
  void ResizeBackBuffer();

  RecordingLog& log_;
  RecordingDevice** slot_;
  PresentParameters parameters_;
  Viewport viewport_;
  RenderStateTable states_;
  Image backBuffer_;
  bool inScene_ = false;
};

class RecordingDriver final : public IDriver {
 public:
  explicit RecordingDriver(RecordingLog& log) : log_(log) {}

  HRESULT CheckDeviceMultiSampleType(uint32_t format, bool windowed, uint32_t type,
                                     uint32_t* quality) override;
  HRESULT CreateDevice(SDL_Window* window, uint32_t behaviourFlags, const PresentParameters& parameters,
                       std::unique_ptr<IDevice>& device) override;

  // Multisample types the adapter supports, per format ({format, type}).
  std::set<std::pair<uint32_t, uint32_t>> multiSampleSupport;
  HRESULT createResult = S_OK;
  DeviceCaps caps;
  // The last device created (owned by the caller); null when it was destroyed.
  RecordingDevice* lastDevice = nullptr;
  PresentParameters lastParameters;
  uint32_t lastBehaviourFlags = 0;

 private:
  RecordingLog& log_;
};

}  // namespace platform::gfx
