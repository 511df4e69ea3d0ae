// Render targets: a colour texture of one A8R8G8B8 level and a depth buffer
// of the same size, which Clear and the draws fill while the target is set
// on its device. The colour texture is then bound to a stage like any other
// to show what was drawn. Targets live in the default pool: a device resets
// only once every target it made has been destroyed, and their owners make
// them anew afterwards.
#pragma once
#include <cstdint>

#include "platform/gfx/texture.h"

namespace platform::gfx {

class IRenderTarget {
 public:
  // Destroying the current target of a device sends drawing back to the
  // back buffer.
  virtual ~IRenderTarget() = default;

  virtual uint32_t Width() const = 0;
  virtual uint32_t Height() const = 0;
  // The colour surface as a texture, owned by the target. Its lockable
  // bytes are not the drawn pixels: those are read with ReadRenderTarget.
  virtual ITexture* Texture() = 0;
};

// What a device's targets share with it: the current target and the count
// of targets alive, so a target destroyed while set never dangles.
struct RenderTargetBindings {
  IRenderTarget* current = nullptr;
  uint32_t live = 0;
  bool deviceAlive = true;

  void Forget(const IRenderTarget* target) {
    if (current == target) current = nullptr;
  }
};

}  // namespace platform::gfx
