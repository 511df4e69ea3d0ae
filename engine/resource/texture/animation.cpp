/*
 * Turns an animation's decoded pixel frames into device textures on the game thread. It records
 * the frames that succeed in delays and shown, and picks the frame texture for a time from those
 * delays. The destructor returns the frames' budget share.
 */
#include "engine/resource/texture/animation.h"

#include <cstring>

#include "engine/gfx/gif_frame_timing.h"
#include "engine/resource/texture/animation_budget.h"
#include "platform/gfx/texture.h"

namespace VL3D {

Animation::~Animation() {
  SharedAnimationFrameBudget().Give(budgeted);
}

HRESULT UploadPixels(platform::gfx::ITexture& texture, uint32_t width, uint32_t height,
                     const uint32_t* pixels) {
  platform::gfx::LockedRect locked;
  if (Failed(texture.LockRect(0, locked, nullptr, 0))) return E_FAIL;
  // The single copy below needs rows packed without padding: for width 100 the pitch must be
  // exactly 400.
  const uint64_t rowBytes = uint64_t{width} * 4;
  if (locked.bits == nullptr || static_cast<uint64_t>(locked.pitch) != rowBytes) {
    texture.UnlockRect(0);
    return E_FAIL;
  }
  std::memcpy(locked.bits, pixels, rowBytes * height);
  texture.UnlockRect(0);
  return S_OK;
}

HRESULT MakeFrameTextures(platform::gfx::IDevice& device, Animation& animation) {
  HRESULT result = S_OK;
  for (size_t i = 0; i < animation.frames.size(); ++i) {
    AnimationFrame* frame = animation.frames[i].get();
    if (frame == nullptr || frame->pixels.empty() ||
        frame->pixels.size() != static_cast<size_t>(frame->width) * frame->height) {
      result = E_FAIL;
      continue;
    }
    const HRESULT made =
        device.CreateTexture(frame->width, frame->height, 1, 0, platform::gfx::kFormatA8R8G8B8,
                             platform::gfx::kPoolManaged, frame->texture);
    if (Failed(made)) {
      // Frames made before this keep their textures and their entries in delays and shown, but
      // texturesMade stays false.
      frame->texture.reset();
      return made;
    }
    if (Failed(UploadPixels(*frame->texture, frame->width, frame->height, frame->pixels.data()))) {
      animation.frames.clear();
      animation.delays.clear();
      animation.shown.clear();
      return E_FAIL;
    }
    animation.delays.push_back(frame->delay);
    animation.shown.push_back(static_cast<uint32_t>(i));
    // Assigning an empty vector releases the pixel storage, which clear would keep.
    frame->pixels = std::vector<uint32_t>();
  }
  animation.texturesMade = true;
  return result;
}

platform::gfx::ITexture* FrameTextureAt(const Animation& animation, double seconds) {
  const int32_t index = GifFrameIndexAt(animation.delays, seconds);
  if (index < 0) return nullptr;
  // shown maps an index into delays back to its frame, since a skipped frame has no delay entry.
  return animation.frames[animation.shown[index]]->texture.get();
}

}  // namespace VL3D
