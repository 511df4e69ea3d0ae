/*
 * Sets every stage and sampler to its default state. Stage 0 modulates the texture colour with the
 * current colour and takes its alpha from the texture, while later stages are disabled. Each stage
 * reads the coordinate set of its own number, and its sampler wraps with point filtering and no
 * mip filter.
 */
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

}  // namespace platform::gfx
