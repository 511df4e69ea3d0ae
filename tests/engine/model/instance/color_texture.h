// A texture resource of one colour, ready without a file: its file name is
// the colour in hexadecimal ARGB ("ff0000ff.dds" is opaque blue);
// "split-AAAAAAAA-BBBBBBBB.dds" is colour A on its left half and B on its
// right. A name that begins with "missing" is looked for as a file, and so
// fails.
#pragma once
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/gfx/sprite_texture.h"
#include "engine/resource/resource_base.h"
#include "platform/gfx/device.h"

namespace model_test {

class ColorTexture : public VL3D::CVLResourceBase, public VL3D::ISpriteTexture {
 public:
  explicit ColorTexture(std::function<platform::gfx::IDevice*()> device) : device_(std::move(device)) {}

  bool SetUpWithoutFile() override {
    const char* slash = std::strrchr(Name(), '\\');
    file_ = slash != nullptr ? slash + 1 : Name();
    if (std::strncmp(file_, "missing", 7) == 0) return false;
    if (std::strncmp(file_, "split-", 6) == 0) {
      char* end = nullptr;
      colour_ = static_cast<uint32_t>(std::strtoul(file_ + 6, &end, 16));
      right_ = static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 16));
    } else {
      colour_ = right_ = static_cast<uint32_t>(std::strtoul(file_, nullptr, 16));
    }
    SetLoaded(true);
    SetState(VL3D::kResourceLoaded);
    return true;
  }

  platform::gfx::ITexture* SpriteTextureAt(float) override {
    if (texture_ != nullptr || State() != VL3D::kResourceLoaded) return texture_.get();
    platform::gfx::IDevice* device = device_();
    if (device == nullptr || device->CreateTexture(2, 2, 1, 0, platform::gfx::kFormatA8R8G8B8,
                                                   platform::gfx::kPoolManaged, texture_) != S_OK)
      return nullptr;
    platform::gfx::LockedRect locked;
    if (texture_->LockRect(0, locked, nullptr, 0) == S_OK) {
      for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        row[0] = colour_;
        row[1] = right_;
      }
      texture_->UnlockRect(0);
    }
    return texture_.get();
  }

 private:
  std::function<platform::gfx::IDevice*()> device_;
  const char* file_ = "";
  uint32_t colour_ = 0;
  uint32_t right_ = 0;
  std::unique_ptr<platform::gfx::ITexture> texture_;
};

}  // namespace model_test
