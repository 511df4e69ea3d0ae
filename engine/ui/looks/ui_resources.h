// What windows draw with: textures for image layers and shared sprite fonts.
// In the game these come from the resource manager and the render manager
// (GameUiResources); tests hand in their own.
#pragma once
#include <cstdint>

#include "engine/gfx/sprite_texture.h"

namespace VL3D {
class CVLResManager;
class CVLSpriteFont;
}  // namespace VL3D

namespace platform::gfx {
class IDevice;
}

namespace VL3D::UI {

// One layer's hold on a shared texture; Release lets go of it.
class IUiTexture {
 public:
  virtual void Release() = 0;
  // Loaded, with its device objects (made here when missing).
  virtual bool MakeReady() = 0;
  // The picture's own size, 0 before the load has ended.
  virtual uint32_t ImageWidth() const = 0;
  virtual uint32_t ImageHeight() const = 0;
  // The device texture's size (it may be padded); false before MakeReady.
  virtual bool SurfaceSize(uint32_t& width, uint32_t& height) = 0;
  // The picture's data has arrived; its load ended in failure.
  virtual bool IsLoaded() const { return ImageWidth() > 0; }
  virtual bool LoadFailed() const { return false; }
  // What the render manager draws.
  virtual ISpriteTexture* Sprite() = 0;

 protected:
  virtual ~IUiTexture() = default;
};

class IUiResources {
 public:
  virtual ~IUiResources() = default;
  // A hold on the texture of path (the program folder put in front when
  // asked); null when it cannot be had.
  virtual IUiTexture* LoadTexture(const char* path, bool fromProgramFolder) = 0;
  // A reference to the shared font; null when it cannot be made.
  virtual CVLSpriteFont* GetFont(const char* face, int32_t height, uint32_t weight, uint32_t italic) = 0;
  // What the 3D controls render with: the device their targets belong to
  // and the manager their models load through; none by default.
  virtual platform::gfx::IDevice* Device() { return nullptr; }
  virtual CVLResManager* ModelManager() { return nullptr; }
};

}  // namespace VL3D::UI
