/*
 * Answers the rich-text parse's requests for fonts and textures from the UI resources it is given.
 * Each loaded texture is kept in a counted CVLRichTexture owned by the view's list. AcquireTexture
 * hands out such a holder with one reference taken, and UiTexture and TextureSize look through it
 * to the UI texture. Prune drops the holders whose count has fallen to zero, and their destructors
 * release the texture.
 */
#include "engine/ui/widgets/rich_view/rich_view_resources.h"

#include <algorithm>
#include <string>

#include "engine/gfx/sprite_font.h"
#include "engine/ui/looks/ui_resources.h"
#include "platform/text/codepage.h"

namespace VL3D::UI {

CVLRichTexture::~CVLRichTexture() {
  if (texture_ != nullptr) texture_->Release();
}

CVLMeasuringFont* CVLRichViewResources::AcquireFont(const char* face, int32_t size, uint32_t weight,
                                                    uint32_t italic) {
  if (resources_ == nullptr || face == nullptr) return nullptr;
  return resources_->GetFont(face, size, weight, italic);
}

int32_t CVLRichViewResources::FontHeight(CVLMeasuringFont* font) {
  auto* sprite = dynamic_cast<CVLSpriteFont*>(font);
  return sprite != nullptr ? sprite->ActualHeight() : 0;
}

CVLBaseObject* CVLRichViewResources::AcquireTexture(const std::u16string& path, bool relativeToProgram) {
  if (resources_ == nullptr || path.empty()) return nullptr;
  // Texture paths are engine paths in GBK.
  const std::string ansi = platform::text::Utf16ToGbk(path);
  IUiTexture* texture = resources_->LoadTexture(ansi.c_str(), relativeToProgram);
  if (texture == nullptr) return nullptr;
  textures_.push_back(std::make_unique<CVLRichTexture>(texture));
  // The reference taken here belongs to the caller; Prune frees the holder only after the count
  // falls to zero.
  textures_.back()->AddRef();
  return textures_.back().get();
}

bool CVLRichViewResources::TextureSize(CVLBaseObject* object, int32_t& width, int32_t& height) {
  IUiTexture* texture = UiTexture(object);
  // A texture that is not ready, or has zero width, reports false, so DrawPiece keeps the size
  // pending and asks again on a later frame. Sides are capped at 1 << 20.
  if (texture == nullptr || !texture->MakeReady() || texture->ImageWidth() == 0) return false;
  width = static_cast<int32_t>(std::min<uint32_t>(texture->ImageWidth(), 1u << 20));
  height = static_cast<int32_t>(std::min<uint32_t>(texture->ImageHeight(), 1u << 20));
  return true;
}

IUiTexture* CVLRichViewResources::UiTexture(CVLBaseObject* texture) {
  auto* held = dynamic_cast<CVLRichTexture*>(texture);
  return held != nullptr ? held->Texture() : nullptr;
}

void CVLRichViewResources::Prune() {
  std::erase_if(textures_, [](const std::unique_ptr<CVLRichTexture>& t) { return t->RefCount() <= 0; });
}

}  // namespace VL3D::UI
