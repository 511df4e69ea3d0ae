// The rich-text parse's fonts and textures answered from the UI's resources:
// the render manager's shared sprite fonts and the resource manager's
// textures, each texture held through a small counted object the document's
// image elements keep.
#pragma once
#include <memory>
#include <vector>

#include "engine/object/base_object.h"
#include "engine/ui/rich/rich_resources.h"

namespace VL3D::UI {

class IUiResources;
class IUiTexture;

// A document's hold on one UI texture; the resources free it once no
// element counts it any more.
class CVLRichTexture final : public CVLBaseObject {
 public:
  explicit CVLRichTexture(IUiTexture* texture) : texture_(texture) {}
  ~CVLRichTexture() override;
  IUiTexture* Texture() const { return texture_; }

 private:
  IUiTexture* texture_;
};

class CVLRichViewResources : public IRichResources {
 public:
  explicit CVLRichViewResources(IUiResources* resources) : resources_(resources) {}
  ~CVLRichViewResources() override = default;
  void SetResources(IUiResources* resources) { resources_ = resources; }

  CVLMeasuringFont* AcquireFont(const char* face, int32_t size, uint32_t weight, uint32_t italic) override;
  int32_t FontHeight(CVLMeasuringFont* font) override;
  CVLBaseObject* AcquireTexture(const std::u16string& path, bool relativeToProgram) override;
  bool TextureSize(CVLBaseObject* texture, int32_t& width, int32_t& height) override;

  // The UI texture of an image element's texture, or null.
  static IUiTexture* UiTexture(CVLBaseObject* texture);
  // Frees the textures no document holds any more.
  void Prune();
  size_t HeldTextures() const { return textures_.size(); }

 private:
  IUiResources* resources_;
  std::vector<std::unique_ptr<CVLRichTexture>> textures_;
};

}  // namespace VL3D::UI
