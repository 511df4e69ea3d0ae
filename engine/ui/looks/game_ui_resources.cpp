/*
 * Adapts the resource and render managers to the interface the window layer loads from.
 * LoadTexture resolves a path against the program folder, asks the resource manager for a texture
 * by key, and wraps each usable result in a ResourceTexture. That wrapper holds one reference and
 * forwards readiness, sizes and the sprite to the texture. Fonts and the device come from the
 * render manager, and are null without one.
 */
#include "engine/ui/looks/game_ui_resources.h"

#include "engine/gfx/render_manager.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"
#include "engine/resource/texture/texture.h"

namespace VL3D::UI {
namespace {

// One layer's reference on a shared texture resource.
class ResourceTexture final : public IUiTexture {
 public:
  explicit ResourceTexture(CVLTexture* texture) : texture_(texture) {}
  // Gives back the reference taken in LoadTexture, then frees the wrapper. The destructor is
  // private, so Release is the only way to end one, and the pointer must not be used after it.
  void Release() override {
    texture_->Release();
    delete this;
  }
  bool MakeReady() override { return texture_->State() == kResourceLoaded && texture_->MakeReady() != 0; }
  uint32_t ImageWidth() const override { return texture_->IsLoaded() ? texture_->ImageWidth() : 0; }
  uint32_t ImageHeight() const override { return texture_->IsLoaded() ? texture_->ImageHeight() : 0; }
  // Reports the device surface's top level, which can differ from the image size;
  // CVLImageLayer::Fit scales source rectangles by the two. Returns false without a device texture
  // or when the level description fails.
  bool SurfaceSize(uint32_t& width, uint32_t& height) override {
    platform::gfx::ITexture* device = texture_->GetD3DTexture();
    platform::gfx::SurfaceDesc desc;
    if (device == nullptr || device->GetLevelDesc(0, desc) != S_OK) return false;
    width = desc.width;
    height = desc.height;
    return true;
  }
  bool IsLoaded() const override { return texture_->IsLoaded(); }
  bool LoadFailed() const override { return texture_->State() == kResourceFailed; }
  ISpriteTexture* Sprite() override { return texture_; }

 private:
  ~ResourceTexture() override = default;
  CVLTexture* texture_;
};

}  // namespace

IUiTexture* GameUiResources::LoadTexture(const char* path, bool fromProgramFolder) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::string full =
      fromProgramFolder && !IsTexturePathUsedAsGiven(path) ? programFolder_ + path : std::string(path);
  CVLResourceBase* resource = nullptr;
  resources_.LoadTexture(&resource, ResourceKey(full).c_str(), full.c_str(), async_);
  auto* texture = dynamic_cast<CVLTexture*>(resource);
  // A resource of another type, or one already failed, is released here so its reference is not
  // kept. A texture still loading is accepted; MakeReady and LoadFailed report on it later.
  if (texture == nullptr || texture->State() == kResourceFailed) {
    if (resource != nullptr) resource->Release();
    return nullptr;
  }
  return new ResourceTexture(texture);
}

CVLSpriteFont* GameUiResources::GetFont(const char* face, int32_t height, uint32_t weight, uint32_t italic) {
  return render_ != nullptr ? render_->GetSpriteFont(face, height, weight, italic) : nullptr;
}

platform::gfx::IDevice* GameUiResources::Device() {
  return render_ != nullptr ? render_->Device() : nullptr;
}

}  // namespace VL3D::UI
