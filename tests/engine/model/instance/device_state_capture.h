// Everything a device can be asked for that a draw may change, captured to
// compare before and after, and a caller's state of its own in which every
// one of those differs from the device's defaults.
#pragma once
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace model_test {

namespace gfx = platform::gfx;

struct DeviceState {
  std::vector<uint32_t> values;
  std::vector<gfx::ITexture*> textures;
  std::vector<gfx::Matrix> transforms;
  gfx::IVertexBuffer* stream = nullptr;
  uint32_t streamOffset = 0;
  uint32_t streamStride = 0;
  gfx::IIndexBuffer* indices = nullptr;
  bool operator==(const DeviceState&) const = default;
};

// The view, the projection and the texture transforms.
inline std::vector<uint32_t> KeptTransforms() {
  std::vector<uint32_t> states = {gfx::kTsView, gfx::kTsProjection};
  for (uint32_t n = 0; n < gfx::kTextureTransforms; ++n) states.push_back(gfx::kTsTexture0 + n);
  return states;
}

inline DeviceState Capture(gfx::IDevice& d) {
  DeviceState s;
  uint32_t v = 0;
  for (uint32_t state = 0; state < gfx::RenderStateTable::kCount; ++state)
    s.values.push_back(d.GetRenderState(state, v) == S_OK ? v : 0xDEADu);
  for (uint32_t stage = 0; stage < gfx::kStateStages; ++stage) {
    for (uint32_t type = 0; type < gfx::StageStateTable::kTypes; ++type)
      s.values.push_back(d.GetTextureStageState(stage, type, v) == S_OK ? v : 0xDEADu);
    for (uint32_t type = 0; type < gfx::StageStateTable::kSamplerTypes; ++type)
      s.values.push_back(d.GetSamplerState(stage, type, v) == S_OK ? v : 0xDEADu);
  }
  for (uint32_t stage = 0; stage < gfx::IDevice::kTextureStages; ++stage) {
    gfx::ITexture* texture = nullptr;
    d.GetTexture(stage, texture);
    s.textures.push_back(texture);
  }
  for (uint32_t state : KeptTransforms()) {
    gfx::Matrix m;
    d.GetTransform(state, m);
    s.transforms.push_back(m);
  }
  d.GetStreamSource(0, s.stream, s.streamOffset, s.streamStride);
  d.GetIndices(s.indices);
  return s;
}

// A texture on every stage, a stream and indices, and every state and
// transform set to a value no draw sets. Keep the result while the device
// uses it.
struct CallerObjects {
  std::vector<std::unique_ptr<gfx::ITexture>> textures;
  std::unique_ptr<gfx::IVertexBuffer> vertices;
  std::unique_ptr<gfx::IIndexBuffer> indices;
};
inline CallerObjects SetCallerState(gfx::IDevice& d) {
  CallerObjects own;
  for (uint32_t state = 0; state < gfx::RenderStateTable::kCount; ++state)
    d.SetRenderState(state, 0xC0DE0000u + state);
  for (uint32_t stage = 0; stage < gfx::kStateStages; ++stage) {
    for (uint32_t type = 0; type < gfx::StageStateTable::kTypes; ++type)
      d.SetTextureStageState(stage, type, 0x5A000000u + stage * 256 + type);
    for (uint32_t type = 0; type < gfx::StageStateTable::kSamplerTypes; ++type)
      d.SetSamplerState(stage, type, 0x5B000000u + stage * 256 + type);
  }
  for (uint32_t stage = 0; stage < gfx::IDevice::kTextureStages; ++stage) {
    own.textures.emplace_back();
    d.CreateTexture(2, 2, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, own.textures.back());
    d.SetTexture(stage, own.textures.back().get());
  }
  const std::vector<uint32_t> transforms = KeptTransforms();
  for (size_t i = 0; i < transforms.size(); ++i) {
    const float f = 2.0f + float(i);
    d.SetTransform(transforms[i], gfx::Matrix::Scaling(f, f, f));
  }
  d.CreateVertexBuffer(256, 0, 0x142, gfx::kPoolManaged, own.vertices);
  d.CreateIndexBuffer(64, 0, gfx::kFormatIndex16, gfx::kPoolManaged, own.indices);
  d.SetStreamSource(0, own.vertices.get(), 16, 32);
  d.SetIndices(own.indices.get());
  return own;
}

}  // namespace model_test
