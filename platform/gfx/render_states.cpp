/*
 * Restores a render-state table to a new device's defaults by zeroing every state, then writing
 * only the states whose default is not zero.
 */
#include "platform/gfx/render_states.h"

#include "platform/gfx/types.h"

namespace platform::gfx {

void RenderStateTable::ResetToDefaults(bool depthBuffer) {
  // Zeroing first wipes values left by earlier Set calls and leaves unlisted states such as alpha
  // blending, fog and stencil at 0.
  values_.fill(0);
  values_[kRsZEnable] = depthBuffer ? 1 : 0;
  values_[kRsFillMode] = 3;   // solid
  values_[kRsShadeMode] = 2;  // Gouraud
  values_[kRsZWriteEnable] = 1;
  values_[kRsSrcBlend] = 2;   // one
  values_[kRsDestBlend] = 1;  // zero
  values_[kRsCullMode] = 3;   // counter-clockwise
  values_[kRsZFunc] = 4;      // less or equal
  values_[kRsAlphaFunc] = 8;  // always
  values_[kRsStencilFail] = 1;
  values_[kRsStencilZFail] = 1;
  values_[kRsStencilPass] = 1;
  values_[kRsStencilFunc] = 8;
  values_[kRsStencilMask] = 0xFFFFFFFFu;
  values_[kRsStencilWriteMask] = 0xFFFFFFFFu;
  values_[kRsTextureFactor] = 0xFFFFFFFFu;
  values_[kRsClipping] = 1;
  values_[kRsLighting] = 1;
  values_[kRsColorVertex] = 1;
  values_[kRsDiffuseMaterialSource] = 1;   // vertex colour 1
  values_[kRsSpecularMaterialSource] = 2;  // vertex colour 2
  // 0xF writes all four colour channels, the same value the sprite states set.
  values_[kRsColorWriteEnable] = 0xF;
  values_[kRsBlendOp] = 1;  // add
  values_[kRsBlendOpAlpha] = 1;
}

}  // namespace platform::gfx
