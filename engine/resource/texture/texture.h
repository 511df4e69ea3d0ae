// The shared texture resource, kept in the resource manager's "TextureMap":
//   kind 0  an image file (PNG, JPEG, DDS) made into a texture of its own size;
//   kind 1  an animated GIF, decoded on the loader thread into whole-canvas
//           frames, one texture per frame, shown by time;
//   kind 2  a page of the embedded browser ("wr|" + URL) or user data of the
//           game ("vr|" + data), 400 x 300, whose texture the browser supplies;
//   kind 3  a short text ("tr|" + text) drawn into a 125 x 25 texture with an
//           outline.
// Kinds 2 and 3 need no file: the manager sets them up when it makes them.
// Drawing code asks for the device texture with GetD3DTextureAt (time in
// seconds) after MakeReady, so animations animate wherever they are drawn.
// Textures live in the managed pool: a lost device needs no work.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/gfx/sprite_texture.h"
#include "engine/resource/resource_base.h"
#include "engine/resource/texture/animation.h"
#include "engine/resource/texture/text_pixels.h"
#include "engine/resource/texture/texture_environment.h"
#include "platform/gfx/texture.h"
#include "platform/image/decoded_image.h"

namespace VL3D {

enum TextureKind : int32_t {
  kTextureImage = 0,
  kTextureAnimated = 1,
  kTexturePage = 2,
  kTextureText = 3,
};

inline constexpr uint32_t kPageTextureWidth = 400;
inline constexpr uint32_t kPageTextureHeight = 300;
inline constexpr uint32_t kTextTextureWidth = 125;
inline constexpr uint32_t kTextTextureHeight = 25;

class CVLTexture : public CVLResourceBase, public ISpriteTexture {
 public:
  // mipLevels: -1 for the whole chain. environment must outlive the texture.
  CVLTexture(ITextureEnvironment* environment, int32_t mipLevels = -1);
  ~CVLTexture() override;

  // A new texture for the resource manager's texture factory; null when
  // memory runs out.
  static CVLResourceBase* Create(ITextureEnvironment* environment, int32_t mipLevels);

  // "wr|", "vr|" and "tr|" names: set up for their kind, no file read.
  bool SetUpWithoutFile() override;
  // Game thread: the texture of kind 0, the frame textures of kind 1, the
  // drawn text of kind 3. E_HANDLE when nothing can be made.
  HRESULT CreateDeviceObjects() override;

  // The texture to draw at `seconds` (the frame of an animation), or the
  // untimed one (an animation's first frame). Null when there is none.
  platform::gfx::ITexture* GetD3DTextureAt(float seconds) const;
  platform::gfx::ITexture* GetD3DTexture() const;
  // For the render manager: the texture at `seconds` once the device objects
  // exist (made here when needed); null before the load has succeeded.
  platform::gfx::ITexture* SpriteTextureAt(float seconds) override;

  int32_t Kind() const { return kind_; }
  uint32_t ImageWidth() const { return imageWidth_; }
  uint32_t ImageHeight() const { return imageHeight_; }
  const platform::image::ImageInfo& Info() const { return info_; }
  int32_t MipLevels() const { return mipLevels_; }
  const Animation* GetAnimation() const { return animation_.get(); }
  // The look of a text texture; takes effect when its device objects are made.
  TextLook& Look() { return look_; }

 protected:
  // Loader thread: the kind from the bytes, the image size, and for a GIF
  // the decoded frames.
  HRESULT Parse() override;

 private:
  HRESULT ParseGif();
  HRESULT MakeImageTexture(platform::gfx::IDevice& device);
  HRESULT MakeAnimationTextures(platform::gfx::IDevice& device);
  HRESULT DrawText(platform::gfx::IDevice& device);
  void SetImageSize(uint32_t width, uint32_t height);

  ITextureEnvironment* environment_;
  std::unique_ptr<platform::gfx::ITexture> texture_;
  platform::image::ImageInfo info_;
  uint32_t imageWidth_ = 0;
  uint32_t imageHeight_ = 0;
  int32_t mipLevels_;
  int32_t kind_ = kTextureImage;
  // The page a page texture opened, closed when the texture goes.
  std::string pageUrl_;
  TextLook look_;
  std::unique_ptr<Animation> animation_;
};

}  // namespace VL3D
