// Which of 32 collision layers collide with which. Every pair starts enabled;
// the table stays symmetric. A body on layer L becomes a Bullet proxy with
// group 1 << L and mask MaskOf(L), so Bullet's own group/mask test gives the
// same answer as IsCollisionEnabled.
#pragma once
#include <cstdint>

namespace platform::physics {

inline constexpr int kLayerCount = 32;

class GroupFilter {
 public:
  GroupFilter();

  // Enables every pair (a, b) with a bit of a in layersA and b in layersB.
  void EnableCollisionsUsingBitfield(uint32_t layersA, uint32_t layersB);
  void DisableCollisionsBetween(int layerA, int layerB);
  void EnableCollisionsBetween(int layerA, int layerB);
  // Layers outside 0..31 collide with nothing.
  bool IsCollisionEnabled(int layerA, int layerB) const;

  // Bullet's group and mask for a body or ray on the layer; a layer outside
  // 0..31 gets 0 for both.
  static int32_t GroupOf(int layer);
  int32_t MaskOf(int layer) const;

 private:
  uint32_t enabled_[kLayerCount];
};

}  // namespace platform::physics
