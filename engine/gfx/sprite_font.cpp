/*
 * Makes one shared device font and handles its reference count. Create copies the face name cut to
 * fit the fixed buffer, builds the device font from the stored fields, reads its real height and
 * rasterises common glyphs, then starts the count at 1. Release lowers the count; at 0 it hands
 * the font to its manager, which erases the map entry and deletes it, or deletes the font itself
 * once it has been detached.
 */
#include "engine/gfx/sprite_font.h"

#include <cstring>

#include "engine/gfx/render_manager.h"
#include "platform/text/codepage.h"

namespace VL3D {
namespace {

// Glyphs nearly every UI text uses, rasterised when the font is made.
constexpr char16_t kPreloadText[] =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,. \n[]()-:";
constexpr int32_t kPreloadLength = 72;
// Ties the length to the array (less its terminator), so editing the text without the length fails
// to compile.
static_assert(sizeof kPreloadText / sizeof kPreloadText[0] == kPreloadLength + 1);

}  // namespace

CVLSpriteFont* CVLSpriteFont::Create(CVLRenderManager* manager, platform::gfx::IDevice& device,
                                     const char* face, int32_t height, uint32_t weight, uint32_t italic,
                                     std::string key) {
  // Held in a unique_ptr, so every early return frees the half-made font.
  std::unique_ptr<CVLSpriteFont> font(new CVLSpriteFont);
  font->height_ = height;
  font->weight_ = weight;
  font->italic_ = italic;
  const std::string_view name = face != nullptr ? face : "";
  // At most 31 bytes, cut without splitting a two-byte character, so the terminator at kept always
  // fits.
  const size_t kept = platform::text::GbkPrefixLength(name, kFaceNameSize - 1);
  std::memcpy(font->faceName_, name.data(), kept);
  font->faceName_[kept] = 0;

  platform::gfx::FontDesc desc;
  desc.height = height;
  desc.width = font->width_;
  desc.weight = weight;
  desc.mipLevels = font->mipLevels_;
  desc.italic = italic != 0;
  desc.charSet = font->charSet_;
  desc.outputPrecision = font->outputPrecision_;
  desc.quality = font->quality_;
  desc.pitchAndFamily = font->pitchAndFamily_;
  desc.faceName = platform::text::GbkToUtf16(font->faceName_);
  // The converted name is held to 31 UTF-16 units as well.
  if (desc.faceName.size() > kFaceNameSize - 1) desc.faceName.resize(kFaceNameSize - 1);
  if (Failed(platform::gfx::Font::Create(device, desc, font->font_))) return nullptr;

  platform::text::TextMetrics metrics;
  font->font_->GetTextMetrics(metrics);
  // The height the device font reports, kept apart from the requested height_.
  font->actualHeight_ = metrics.height;
  font->refCount_ = 1;
  font->font_->PreloadText(kPreloadText, kPreloadLength);
  // The manager and key are set last, so a failed Create never reaches the manager.
  font->manager_ = manager;
  font->key_ = std::move(key);
  return font.release();
}

CVLSpriteFont::~CVLSpriteFont() = default;

int32_t CVLSpriteFont::Release() {
  // The count never goes below 0.
  if (refCount_ > 0) --refCount_;
  if (refCount_ >= 1) return refCount_;
  // The manager deletes this font, so nothing of the object may be used after this call.
  if (manager_ != nullptr) {
    manager_->RemoveSpriteFont(this);
  } else {
    delete this;
  }
  return 0;
}

HRESULT CVLSpriteFont::OnLostDevice() {
  // Without a device font there is nothing to release or rebuild.
  return font_ ? font_->OnLostDevice() : E_FAIL;
}

HRESULT CVLSpriteFont::OnResetDevice() {
  return font_ ? font_->OnResetDevice() : E_FAIL;
}

}  // namespace VL3D
