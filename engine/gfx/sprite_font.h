// A shared font of the render manager: one per face, height, weight and
// italic, handed out by reference count. The font keeps the key it is
// stored under, so releasing the last reference always finds its entry.
#pragma once
#include <memory>
#include <string>

#include "engine/gfx/measuring_font.h"
#include "platform/gfx/font.h"

namespace VL3D {

class CVLRenderManager;

class CVLSpriteFont final : public CVLMeasuringFont {
 public:
  static constexpr size_t kFaceNameSize = 32;

  // Null when the device font cannot be made. The count is 1. face is GBK.
  static CVLSpriteFont* Create(CVLRenderManager* manager, platform::gfx::IDevice& device, const char* face,
                               int32_t height, uint32_t weight, uint32_t italic, std::string key);
  ~CVLSpriteFont() override;

  // Lowers the count; at 0 the manager removes the font and deletes it (the
  // result is then 0 and the object gone).
  int32_t Release() override;
  // E_FAIL without a device font.
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;
  platform::text::ITextShaper* Shaper() override { return font_ ? font_->Shaper() : nullptr; }

  platform::gfx::Font* DeviceFont() const { return font_.get(); }
  int32_t Height() const { return height_; }
  int32_t ActualHeight() const { return actualHeight_; }
  uint32_t Weight() const { return weight_; }
  uint32_t Italic() const { return italic_; }
  const char* FaceName() const { return faceName_; }
  const std::string& Key() const { return key_; }
  // The manager goes first: the font then only deletes itself at 0.
  void DetachFromManager() { manager_ = nullptr; }

 private:
  CVLSpriteFont() = default;

  int32_t height_ = 0;
  int32_t actualHeight_ = 0;
  uint32_t width_ = 0;
  uint32_t weight_ = 400;
  uint32_t mipLevels_ = 1;
  uint32_t italic_ = 0;
  uint8_t charSet_ = 1;
  uint8_t outputPrecision_ = 0;
  uint8_t quality_ = 0;
  uint8_t pitchAndFamily_ = 0;
  char faceName_[kFaceNameSize] = {};
  std::unique_ptr<platform::gfx::Font> font_;
  CVLRenderManager* manager_ = nullptr;
  std::string key_;
};

}  // namespace VL3D
