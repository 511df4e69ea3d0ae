/*
 * Keeps the eight light slots. Indices past the slots are refused, and so are reads of slots never
 * set.
 */
#include "platform/gfx/lighting.h"

#include "platform/gfx/types.h"

namespace platform::gfx {

HRESULT LightTable::SetLight(uint32_t index, const Light& light) {
  // Only types 1 to 3 pass. Setting a light leaves the slot's enabled flag as it was.
  if (index >= kMaxLights || light.type < kLightPoint || light.type > kLightDirectional) return kInvalidCall;
  slots_[index].set = true;
  slots_[index].light = light;
  return S_OK;
}

HRESULT LightTable::GetLight(uint32_t index, Light& light) const {
  if (index >= kMaxLights || !slots_[index].set) return kInvalidCall;
  light = slots_[index].light;
  return S_OK;
}

HRESULT LightTable::Enable(uint32_t index, bool enable) {
  if (index >= kMaxLights) return kInvalidCall;
  // An unset slot gets the default Light, directional and white, and becomes set, so GetLight
  // succeeds afterwards.
  if (!slots_[index].set) slots_[index] = Slot{true, false, Light{}};
  slots_[index].enabled = enable;
  return S_OK;
}

HRESULT LightTable::IsEnabled(uint32_t index, bool& enable) const {
  if (index >= kMaxLights || !slots_[index].set) return kInvalidCall;
  enable = slots_[index].enabled;
  return S_OK;
}

}  // namespace platform::gfx
