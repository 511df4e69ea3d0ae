// The render-state table of a device: every state number with its value,
// starting from the defaults a freshly created or reset device has. Both
// devices keep one; the OpenGL device applies the states it knows when it
// draws.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/result.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

enum RenderState : uint32_t {
  kRsZEnable = 7,
  kRsFillMode = 8,
  kRsShadeMode = 9,
  kRsZWriteEnable = 14,
  kRsAlphaTestEnable = 15,
  kRsSrcBlend = 19,
  kRsDestBlend = 20,
  kRsCullMode = 22,
  kRsZFunc = 23,
  kRsAlphaRef = 24,
  kRsAlphaFunc = 25,
  kRsAlphaBlendEnable = 27,
  kRsFogEnable = 28,
  kRsStencilEnable = 52,
  kRsStencilFail = 53,
  kRsStencilZFail = 54,
  kRsStencilPass = 55,
  kRsStencilFunc = 56,
  kRsStencilMask = 58,
  kRsStencilWriteMask = 59,
  kRsTextureFactor = 60,
  kRsClipping = 136,
  kRsLighting = 137,
  kRsAmbient = 139,
  kRsColorVertex = 141,
  kRsDiffuseMaterialSource = 145,
  kRsSpecularMaterialSource = 146,
  kRsVertexBlend = 151,
  kRsIndexedVertexBlendEnable = 167,
  kRsColorWriteEnable = 168,
  kRsBlendOp = 171,
  kRsScissorTestEnable = 174,
  kRsBlendOpAlpha = 209,
};

class RenderStateTable {
 public:
  static constexpr uint32_t kCount = kRsBlendOpAlpha + 1;

  explicit RenderStateTable(bool depthBuffer = true) { ResetToDefaults(depthBuffer); }

  // The defaults of a new device; the depth test is on when the device has
  // an automatic depth buffer.
  void ResetToDefaults(bool depthBuffer);

  // kInvalidCall for a state number the device does not know. Inline: every
  // draw sets and reads states by the dozen.
  HRESULT Set(uint32_t state, uint32_t value) {
    if (state >= kCount) return kInvalidCall;
    values_[state] = value;
    return S_OK;
  }
  HRESULT Get(uint32_t state, uint32_t& value) const {
    if (state >= kCount) return kInvalidCall;
    value = values_[state];
    return S_OK;
  }

 private:
  std::array<uint32_t, kCount> values_{};
};

}  // namespace platform::gfx
