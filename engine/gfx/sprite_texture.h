// What the render manager draws as a sprite: a texture resource, asked for
// its device texture at an animation time.
#pragma once
#include "platform/gfx/texture.h"

namespace VL3D {

class ISpriteTexture {
 public:
  virtual ~ISpriteTexture() = default;
  // The device texture to draw at `seconds`, its device objects made on the
  // spot; null when it is not loaded or cannot be made.
  virtual platform::gfx::ITexture* SpriteTextureAt(float seconds) = 0;
};

}  // namespace VL3D
