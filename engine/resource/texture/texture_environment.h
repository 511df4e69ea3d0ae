// What textures need besides their bytes: the device that makes their device
// objects (game thread), and the places that page and user-data textures
// come from.
#pragma once
#include <string>

#include "platform/gfx/device.h"

namespace VL3D {

class ITextureEnvironment {
 public:
  virtual ~ITextureEnvironment() = default;
  // The device of the game thread; null while there is none.
  virtual platform::gfx::IDevice* Device() = 0;
  // "wr|" textures: the embedded browser opens and draws the page of url,
  // and shows it through PageTexture while the page is active; ClosePage
  // ends it when the texture goes.
  virtual void OpenPage(const char* url) {}
  virtual void ClosePage(const char* url) {}
  virtual platform::gfx::ITexture* PageTexture() { return nullptr; }
  // "vr|" textures: the whole name goes to the game's user-data operation;
  // the URL of the page it opened (empty when none), for ClosePage.
  virtual std::string OpenUserData(const char* name) { return {}; }
};

}  // namespace VL3D
