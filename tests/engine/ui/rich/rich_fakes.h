// Fonts and textures for rich-text tests: every font measures 6 pixels a
// character, and the fakes count the references they hand out so a test can
// see that a document gives every one back.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/gfx/measuring_font.h"
#include "engine/object/base_object.h"
#include "engine/ui/rich/rich_resources.h"
#include "tests/support/fixed_width_shaper.h"

namespace orv::test {

class RichFakeFont final : public VL3D::CVLMeasuringFont {
 public:
  RichFakeFont(int32_t height) : height_(height) {}
  platform::text::ITextShaper* Shaper() override { return &shaper_; }
  int32_t Height() const { return height_; }

 private:
  FixedWidthShaper shaper_{6};
  int32_t height_;
};

class RichFakeTexture final : public VL3D::CVLBaseObject {
 public:
  std::u16string path;
  bool relative = false;
  bool loaded = false;
  int32_t width = 0;
  int32_t height = 0;
};

// Paths beginning with "missing" cannot be requested; paths beginning with
// "loaded" are loaded at 32 by 16. The face "Tall" draws 3 pixels higher
// than asked.
class RichFakeResources final : public VL3D::UI::IRichResources {
 public:
  VL3D::CVLMeasuringFont* AcquireFont(const char* face, int32_t size, uint32_t weight,
                                      uint32_t italic) override {
    const std::string key = std::string(face) + "_" + std::to_string(size) + "_" + std::to_string(weight) +
                            "_" + std::to_string(italic);
    auto& font = fonts[key];
    if (!font) font = std::make_unique<RichFakeFont>(std::string(face) == "Tall" ? size + 3 : size);
    font->AddRef();
    return font.get();
  }
  int32_t FontHeight(VL3D::CVLMeasuringFont* font) override {
    return static_cast<RichFakeFont*>(font)->Height();
  }
  VL3D::CVLBaseObject* AcquireTexture(const std::u16string& path, bool relative) override {
    if (path.starts_with(u"missing")) return nullptr;
    auto texture = std::make_unique<RichFakeTexture>();
    texture->path = path;
    texture->relative = relative;
    if (path.starts_with(u"loaded")) {
      texture->loaded = true;
      texture->width = 32;
      texture->height = 16;
    }
    texture->AddRef();
    textures.push_back(std::move(texture));
    return textures.back().get();
  }
  bool TextureSize(VL3D::CVLBaseObject* object, int32_t& width, int32_t& height) override {
    auto* texture = static_cast<RichFakeTexture*>(object);
    width = texture->width;
    height = texture->height;
    return texture->loaded;
  }
  // References still held by someone.
  int32_t HeldReferences() const {
    int32_t held = 0;
    for (const auto& [key, font] : fonts) held += font->RefCount();
    for (const auto& texture : textures) held += texture->RefCount();
    return held;
  }

  std::map<std::string, std::unique_ptr<RichFakeFont>> fonts;
  std::vector<std::unique_ptr<RichFakeTexture>> textures;
};

}  // namespace orv::test
