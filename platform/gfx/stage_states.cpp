#include "platform/gfx/stage_states.h"

#include "platform/gfx/types.h"

namespace platform::gfx {

void StageStateTable::ResetToDefaults() {
  for (uint32_t s = 0; s < kStateStages; ++s) {
    auto& stage = stages_[s];
    stage.fill(0);
    stage[kTssColorOp] = s == 0 ? kTopModulate : kTopDisable;
    stage[kTssColorArg1] = kTaTexture;
    stage[kTssColorArg2] = kTaCurrent;
    stage[kTssAlphaOp] = s == 0 ? kTopSelectArg1 : kTopDisable;
    stage[kTssAlphaArg1] = kTaTexture;
    stage[kTssAlphaArg2] = kTaCurrent;
    stage[kTssTexCoordIndex] = s;
    auto& sampler = samplers_[s];
    sampler.fill(0);
    sampler[kSampAddressU] = sampler[kSampAddressV] = sampler[kSampAddressW] = 1;  // wrap
    sampler[kSampMagFilter] = sampler[kSampMinFilter] = kFilterPoint;
    sampler[kSampMipFilter] = kFilterNone;
    sampler[kSampMaxAnisotropy] = 1;
  }
}

HRESULT StageStateTable::SetStage(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= kStateStages || type == 0 || type >= kTypes) return kInvalidCall;
  stages_[stage][type] = value;
  return S_OK;
}

HRESULT StageStateTable::GetStage(uint32_t stage, uint32_t type, uint32_t& value) const {
  if (stage >= kStateStages || type == 0 || type >= kTypes) return kInvalidCall;
  value = stages_[stage][type];
  return S_OK;
}

HRESULT StageStateTable::SetSampler(uint32_t sampler, uint32_t type, uint32_t value) {
  if (sampler >= kStateStages || type == 0 || type >= kSamplerTypes) return kInvalidCall;
  samplers_[sampler][type] = value;
  return S_OK;
}

HRESULT StageStateTable::GetSampler(uint32_t sampler, uint32_t type, uint32_t& value) const {
  if (sampler >= kStateStages || type == 0 || type >= kSamplerTypes) return kInvalidCall;
  value = samplers_[sampler][type];
  return S_OK;
}

}  // namespace platform::gfx
