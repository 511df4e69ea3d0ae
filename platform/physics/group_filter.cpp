/*
 * Keeps a table of 32 rows in which the bits of row L are the layers that L collides with. Each
 * setter changes both rows of a pair, so the table stays symmetric, and MaskOf gives a row to
 * Bullet as a mask.
 */
#include "platform/physics/group_filter.h"

namespace platform::physics {

namespace {

bool IsLayer(int layer) {
  return layer >= 0 && layer < kLayerCount;
}

}  // namespace

GroupFilter::GroupFilter() {
  for (uint32_t& row : enabled_) row = 0xFFFFFFFFu;
}

void GroupFilter::EnableCollisionsUsingBitfield(uint32_t layersA, uint32_t layersB) {
  for (int a = 0; a < kLayerCount; ++a) {
    // Example: layersA 0b1 and layersB 0b110 give row 0 bits 1 and 2, and give rows 1 and 2 bit 0.
    if ((layersA >> a) & 1u) enabled_[a] |= layersB;
    if ((layersB >> a) & 1u) enabled_[a] |= layersA;
  }
}

void GroupFilter::DisableCollisionsBetween(int layerA, int layerB) {
  // Layers out of range are ignored, since shifting by them would be undefined.
  if (!IsLayer(layerA) || !IsLayer(layerB)) return;
  enabled_[layerA] &= ~(1u << layerB);
  enabled_[layerB] &= ~(1u << layerA);
}

void GroupFilter::EnableCollisionsBetween(int layerA, int layerB) {
  if (!IsLayer(layerA) || !IsLayer(layerB)) return;
  enabled_[layerA] |= 1u << layerB;
  enabled_[layerB] |= 1u << layerA;
}

bool GroupFilter::IsCollisionEnabled(int layerA, int layerB) const {
  if (!IsLayer(layerA) || !IsLayer(layerB)) return false;
  return ((enabled_[layerA] >> layerB) & 1u) != 0;
}

int32_t GroupFilter::GroupOf(int layer) {
  return IsLayer(layer) ? static_cast<int32_t>(1u << layer) : 0;
}

int32_t GroupFilter::MaskOf(int layer) const {
  return IsLayer(layer) ? static_cast<int32_t>(enabled_[layer]) : 0;
}

}  // namespace platform::physics
