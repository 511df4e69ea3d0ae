// The frames of an animated texture (a decoded GIF): each frame is a whole
// canvas of the picture's size with its delay, first as pixels (made on a
// loader thread), then as a texture of the device (made on the game thread,
// after which the pixels are freed).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/result.h"
#include "platform/gfx/device.h"

namespace VL3D {

struct AnimationFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  // Hundredths of a second; never 0 (a missing or zero delay counts as 10).
  uint32_t delay = 10;
  // width x height 0xAARRGGBB pixels, rows from the top; empty once uploaded.
  std::vector<uint32_t> pixels;
  std::unique_ptr<platform::gfx::ITexture> texture;
};

struct Animation {
  Animation() = default;
  // Gives the frames' share of the shared budget back.
  ~Animation();
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  bool texturesMade = false;
  // Seconds; the untimed query shows the frame of this time.
  float storedTime = 0.0f;
  std::vector<std::unique_ptr<AnimationFrame>> frames;
  // The delays (hundredths) of the frames whose textures were made, in order
  // and with their frame indexes: the frames the animation runs through.
  std::vector<uint32_t> delays;
  std::vector<uint32_t> shown;
  // Bytes of the frames' pixels taken from SharedAnimationFrameBudget(),
  // held as pixels and then as textures until the animation goes.
  uint64_t budgeted = 0;
};

// Makes each frame's texture (one level, A8R8G8B8, managed) from its pixels
// and frees the pixels. A frame without pixels makes the result E_FAIL and
// is skipped; a texture that cannot be made stops the walk with the device's
// error; a level that cannot be locked, or whose pitch is not width x 4,
// empties the animation and gives E_FAIL.
HRESULT MakeFrameTextures(platform::gfx::IDevice& device, Animation& animation);

// The texture to show at `seconds`: frames follow one another by their
// delays and the animation repeats. Null without frame textures.
platform::gfx::ITexture* FrameTextureAt(const Animation& animation, double seconds);

// Copies width x height 32-bit pixels into level 0 of texture, whose pitch
// must be width x 4. E_FAIL when the level cannot be locked or the pitch
// differs.
HRESULT UploadPixels(platform::gfx::ITexture& texture, uint32_t width, uint32_t height,
                     const uint32_t* pixels);

}  // namespace VL3D
