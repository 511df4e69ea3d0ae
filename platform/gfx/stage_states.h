// The texture-stage and sampler state tables of a device, with the numbers
// and defaults of Direct3D 9. Both devices keep them; the fixed-function
// draw path reads them.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/result.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

enum TextureStageState : uint32_t {
  kTssColorOp = 1,
  kTssColorArg1 = 2,
  kTssColorArg2 = 3,
  kTssAlphaOp = 4,
  kTssAlphaArg1 = 5,
  kTssAlphaArg2 = 6,
  kTssTexCoordIndex = 11,
  kTssTextureTransformFlags = 24,
  kTssConstant = 32,
};

enum TextureOp : uint32_t {
  kTopDisable = 1,
  kTopSelectArg1 = 2,
  kTopSelectArg2 = 3,
  kTopModulate = 4,
};

// Texture transform flags: the count of components in the low byte, and
// the division by the last one.
inline constexpr uint32_t kTransformProjected = 0x100;

enum TextureArg : uint32_t {
  kTaDiffuse = 0,
  kTaCurrent = 1,
  kTaTexture = 2,
  kTaTFactor = 3,
  kTaConstant = 6,
};

enum SamplerState : uint32_t {
  kSampAddressU = 1,
  kSampAddressV = 2,
  kSampAddressW = 3,
  kSampMagFilter = 5,
  kSampMinFilter = 6,
  kSampMipFilter = 7,
  kSampMaxAnisotropy = 10,
};

enum TextureFilter : uint32_t {
  kFilterNone = 0,
  kFilterPoint = 1,
  kFilterLinear = 2,
  kFilterAnisotropic = 3,
};

inline constexpr uint32_t kStateStages = 8;

class StageStateTable {
 public:
  static constexpr uint32_t kTypes = kTssConstant + 1;
  static constexpr uint32_t kSamplerTypes = 14;

  StageStateTable() { ResetToDefaults(); }
  void ResetToDefaults();

  // kInvalidCall for a stage or state number the device does not know.
  // Inline: every draw sets and reads states by the dozen.
  HRESULT SetStage(uint32_t stage, uint32_t type, uint32_t value) { return Put(stages_, stage, type, value); }
  HRESULT GetStage(uint32_t stage, uint32_t type, uint32_t& value) const {
    return Read(stages_, stage, type, value);
  }
  HRESULT SetSampler(uint32_t sampler, uint32_t type, uint32_t value) {
    return Put(samplers_, sampler, type, value);
  }
  HRESULT GetSampler(uint32_t sampler, uint32_t type, uint32_t& value) const {
    return Read(samplers_, sampler, type, value);
  }

 private:
  // Type 0 names no state in either table.
  template <class Table>
  static HRESULT Put(Table& table, uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= kStateStages || type == 0 || type >= table[0].size()) return kInvalidCall;
    table[stage][type] = value;
    return S_OK;
  }
  template <class Table>
  static HRESULT Read(const Table& table, uint32_t stage, uint32_t type, uint32_t& value) {
    if (stage >= kStateStages || type == 0 || type >= table[0].size()) return kInvalidCall;
    value = table[stage][type];
    return S_OK;
  }

  std::array<std::array<uint32_t, kTypes>, kStateStages> stages_{};
  std::array<std::array<uint32_t, kSamplerTypes>, kStateStages> samplers_{};
};

}  // namespace platform::gfx
