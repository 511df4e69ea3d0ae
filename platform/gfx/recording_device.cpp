#include "platform/gfx/recording_device.h"

#include <cstdio>

#include "platform/gfx/clear_area.h"

namespace platform::gfx {

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

RecordingDevice::RecordingDevice(RecordingLog& log, const PresentParameters& parameters,
                                 RecordingDevice** slot)
    : log_(log), slot_(slot), parameters_(parameters), states_(parameters.enableAutoDepthStencil) {
  if (slot_) *slot_ = this;
  ResizeBackBuffer();
}

RecordingDevice::~RecordingDevice() {
  Record("Destroy");
  if (slot_ && *slot_ == this) *slot_ = nullptr;
}

void RecordingDevice::ResizeBackBuffer() {
  backBuffer_.width = parameters_.backBufferWidth;
  backBuffer_.height = parameters_.backBufferHeight;
  backBuffer_.pixels.assign(size_t{backBuffer_.width} * backBuffer_.height, 0xFF000000u);
  viewport_ = Viewport{0, 0, backBuffer_.width, backBuffer_.height, 0.0f, 1.0f};
}

HRESULT RecordingDevice::TestCooperativeLevel() {
  HRESULT hr = S_OK;
  if (!cooperativeLevels.empty()) {
    hr = cooperativeLevels.front();
    cooperativeLevels.pop_front();
  }
  Record("TestCooperativeLevel " + Hex(static_cast<uint32_t>(hr)));
  return hr;
}

HRESULT RecordingDevice::Reset(const PresentParameters& parameters) {
  HRESULT hr = S_OK;
  if (!resetResults.empty()) {
    hr = resetResults.front();
    resetResults.pop_front();
  }
  Record("Reset " + std::to_string(parameters.backBufferWidth) + "x" +
         std::to_string(parameters.backBufferHeight) + (parameters.windowed ? " windowed" : " full") + " " +
         Hex(static_cast<uint32_t>(hr)));
  if (Failed(hr)) return hr;
  parameters_ = parameters;
  lost = false;
  inScene_ = false;
  states_.ResetToDefaults(parameters.enableAutoDepthStencil);
  ResizeBackBuffer();
  return S_OK;
}

HRESULT RecordingDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                               uint32_t stencil) {
  Record("Clear " + std::to_string(flags) + " " + Hex(color));
  if (rectCount > 0 && rects == nullptr) return kInvalidCall;
  if ((flags & (kClearZBuffer | kClearStencil)) && !parameters_.enableAutoDepthStencil) return kInvalidCall;
  if (!(flags & kClearTarget)) return S_OK;
  const Color stored = HasAlpha(parameters_.backBufferFormat) ? color : (color | 0xFF000000u);
  // The viewport always lies inside the back buffer (SetViewport refuses more).
  auto fill = [&](const Rect& rect) {
    const std::optional<ClearArea> area = ClipToViewport(rect, viewport_);
    if (!area) return;
    for (int64_t y = area->top; y < area->bottom; ++y) {
      for (int64_t x = area->left; x < area->right; ++x)
        backBuffer_.pixels[size_t(y) * backBuffer_.width + size_t(x)] = stored;
    }
  };
  if (rectCount == 0) {
    fill(Rect{0, 0, static_cast<int32_t>(backBuffer_.width), static_cast<int32_t>(backBuffer_.height)});
  } else {
    for (uint32_t i = 0; i < rectCount; ++i) fill(rects[i]);
  }
  return S_OK;
}

HRESULT RecordingDevice::BeginScene() {
  Record("BeginScene");
  if (inScene_) return kInvalidCall;
  inScene_ = true;
  return S_OK;
}

HRESULT RecordingDevice::EndScene() {
  Record("EndScene");
  if (!inScene_) return kInvalidCall;
  inScene_ = false;
  return S_OK;
}

HRESULT RecordingDevice::Present() {
  Record("Present");
  if (inScene_) return kInvalidCall;
  return lost ? kDeviceLost : S_OK;
}

HRESULT RecordingDevice::SetViewport(const Viewport& viewport) {
  Record("SetViewport " + std::to_string(viewport.x) + "," + std::to_string(viewport.y) + " " +
         std::to_string(viewport.width) + "x" + std::to_string(viewport.height));
  if (uint64_t{viewport.x} + viewport.width > backBuffer_.width ||
      uint64_t{viewport.y} + viewport.height > backBuffer_.height) {
    return kInvalidCall;
  }
  viewport_ = viewport;
  return S_OK;
}

HRESULT RecordingDevice::GetViewport(Viewport& viewport) {
  viewport = viewport_;
  return S_OK;
}

HRESULT RecordingDevice::SetRenderState(uint32_t state, uint32_t value) {
  Record("SetRenderState " + std::to_string(state) + " " + std::to_string(value));
  return states_.Set(state, value);
}

HRESULT RecordingDevice::GetRenderState(uint32_t state, uint32_t& value) {
  return states_.Get(state, value);
}

HRESULT RecordingDevice::GetDeviceCaps(DeviceCaps& out) {
  out = caps;
  return S_OK;
}

HRESULT RecordingDevice::ReadBackBuffer(Image& image) {
  image = backBuffer_;
  return S_OK;
}

HRESULT RecordingDriver::CheckDeviceMultiSampleType(uint32_t format, bool windowed, uint32_t type,
                                                    uint32_t* quality) {
  log_.calls.push_back("CheckDeviceMultiSampleType " + std::to_string(format) + " " + std::to_string(type));
  if (quality) *quality = 0;
  if (type == kMultiSampleNone) return S_OK;
  if (!multiSampleSupport.count({format, type})) return kNotAvailable;
  if (quality) *quality = 1;
  return S_OK;
}

HRESULT RecordingDriver::CreateDevice(SDL_Window* window, uint32_t behaviourFlags,
                                      const PresentParameters& parameters, std::unique_ptr<IDevice>& device) {
  log_.calls.push_back("CreateDevice " + std::to_string(parameters.backBufferWidth) + "x" +
                       std::to_string(parameters.backBufferHeight));
  lastParameters = parameters;
  lastBehaviourFlags = behaviourFlags;
  if (Failed(createResult)) return createResult;
  auto created = std::make_unique<RecordingDevice>(log_, parameters, &lastDevice);
  created->caps = caps;
  device = std::move(created);
  return S_OK;
}

}  // namespace platform::gfx
