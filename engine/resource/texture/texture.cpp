/*
 * Turns a texture resource's name or file bytes into device textures. SetUpWithoutFile handles
 * prefixed names that need no file. Parse runs on the file's bytes, picks the kind and, for a GIF,
 * decodes the frames within a budget shared by all animations. CreateDeviceObjects later makes the
 * device textures for that kind. The kind_ set in those first steps chooses every later path,
 * including which texture GetD3DTextureAt returns and whether the destructor closes a page.
 */
#include "engine/resource/texture/texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/gfx/gif_decoder.h"
#include "engine/resource/texture/animation_budget.h"
#include "platform/image/texture_from_memory.h"

namespace VL3D {
namespace {

// At least 13 bytes, so the six signature bytes and the two size fields at offsets 6 and 8 that
// ParseGif reads always lie inside the data.
constexpr size_t kShortestImageFile = 13;
constexpr char kPagePrefix[] = "wr|";
constexpr char kUserDataPrefix[] = "vr|";
constexpr char kTextPrefix[] = "tr|";
constexpr size_t kPrefixLength = 3;
constexpr uint32_t kFilterNone = 1;

// Compares at most three characters; a shorter name mismatches at its terminating zero, so "wr" is
// not a page name.
bool HasPrefix(const char* name, const char* prefix) {
  return std::strncmp(name, prefix, kPrefixLength) == 0;
}

bool IsGifSignature(const uint8_t* data) {
  return std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0;
}

// Little-endian: the bytes 0x2C 0x01 read as 0x012C, which is 300.
uint32_t ReadU16(const uint8_t* data) {
  return data[0] | uint32_t{data[1]} << 8;
}

// One line for a picture the decoder's limits refused or cut short; `total`
// when what was cut it short was the budget of all animations together.
void ReportGifBound(const char* name, GifBound bound, size_t framesKept, bool total) {
  // When the shared budget does not bind, ParseGif keeps the default byte limit, so these defaults
  // are the bounds the decoder actually used.
  const GifLimits limits;
  if (bound == GifBound::kBytes && total) {
    std::fprintf(stderr,
                 "%s cut: the frames of all animations together reached %llu bytes, the first %zu kept\n",
                 name, static_cast<unsigned long long>(SharedAnimationFrameBudget().Capacity()), framesKept);
    return;
  }
  switch (bound) {
    case GifBound::kNone:
      return;
    case GifBound::kEdge:
      std::fprintf(stderr, "%s refused: an animation wider or higher than %u pixels\n", name, limits.maxEdge);
      return;
    case GifBound::kFrames:
      std::fprintf(stderr, "%s cut: more than %u frames, the first %zu kept\n", name, limits.maxFrames,
                   framesKept);
      return;
    case GifBound::kBytes:
      std::fprintf(stderr, "%s cut: frames past %llu MB, the first %zu kept\n", name,
                   static_cast<unsigned long long>(limits.maxDecodedBytes >> 20), framesKept);
      return;
  }
}

}  // namespace

CVLTexture::CVLTexture(ITextureEnvironment* environment, int32_t mipLevels)
    : environment_(environment), mipLevels_(mipLevels) {}

// Frames and the device texture are released before the page closes; only a page texture that
// recorded a URL closes one, so user data that opened no page closes nothing.
CVLTexture::~CVLTexture() {
  texture_.reset();
  animation_.reset();
  if (kind_ == kTexturePage && environment_ != nullptr && !pageUrl_.empty())
    environment_->ClosePage(pageUrl_.c_str());
}

CVLResourceBase* CVLTexture::Create(ITextureEnvironment* environment, int32_t mipLevels) {
  return new (std::nothrow) CVLTexture(environment, mipLevels);
}

void CVLTexture::SetImageSize(uint32_t width, uint32_t height) {
  imageWidth_ = info_.width = width;
  imageHeight_ = info_.height = height;
}

bool CVLTexture::SetUpWithoutFile() {
  const char* name = Name();
  if (HasPrefix(name, kPagePrefix) || HasPrefix(name, kUserDataPrefix)) {
    kind_ = kTexturePage;
    SetImageSize(kPageTextureWidth, kPageTextureHeight);
    SetLoaded(true);
    // A page texture never makes device objects of its own; its texture is fetched from the
    // environment at draw time.
    SetDeviceObjectsMade(true);
    SetState(kResourceLoaded);
    if (environment_ != nullptr) {
      // The page closes when the texture goes: for user data that is the
      // page the data named, not the text after the prefix.
      if (HasPrefix(name, kPagePrefix)) {
        pageUrl_ = name + kPrefixLength;
        environment_->OpenPage(pageUrl_.c_str());
      } else {
        pageUrl_ = environment_->OpenUserData(name);
      }
    }
    return true;
  }
  if (HasPrefix(name, kTextPrefix)) {
    kind_ = kTextureText;
    // Device objects are left unmade so that CreateDeviceObjects draws the text on the game
    // thread.
    SetImageSize(kTextTextureWidth, kTextTextureHeight);
    SetLoaded(true);
    SetState(kResourceLoaded);
    return true;
  }
  // Any other name returns false and needs its file read.
  return false;
}

HRESULT CVLTexture::Parse() {
  // A file this short frees its bytes and fails before any header byte is read.
  if (DataSize() < kShortestImageFile) {
    FreeData();
    return E_FAIL;
  }
  if (IsGifSignature(Data())) return ParseGif();
  kind_ = kTextureImage;
  const HRESULT result = platform::image::GetImageInfoFromFileInMemory(Data(), DataSize(), info_);
  if (Failed(result)) return result;
  imageWidth_ = info_.width;
  imageHeight_ = info_.height;
  return S_OK;
}

HRESULT CVLTexture::ParseGif() {
  kind_ = kTextureAnimated;
  // The GIF logical screen size sits at offsets 6 and 8; a 100 x 50 canvas sets both the image
  // size and info_ before decoding.
  SetImageSize(ReadU16(Data() + 6), ReadU16(Data() + 8));
  animation_.reset(new (std::nothrow) Animation);
  // Without the animation object the texture falls back to an empty image with no data, so nothing
  // later treats it as animated.
  if (!animation_) {
    FreeData();
    SetImageSize(0, 0);
    kind_ = kTextureImage;
    return E_FAIL;
  }
  // The frames are decoded within what the budget of all animations has
  // left, the first frame at least; what they do not use goes back.
  GifLimits limits;
  // One whole-canvas frame at 4 bytes a pixel: 100 x 50 gives 20000, the least the budget is asked
  // to grant.
  const uint64_t frameBytes = uint64_t{imageWidth_} * imageHeight_ * 4;
  AnimationFrameBudget& budget = SharedAnimationFrameBudget();
  const uint64_t granted = budget.Take(limits.maxDecodedBytes, frameBytes);
  // A grant below the per-picture limit means the shared budget, not this picture's own limit,
  // bounds the decode, which changes the message ReportGifBound prints.
  const bool totalBinds = granted < limits.maxDecodedBytes;
  limits.maxDecodedBytes = granted;
  std::vector<GifFrame> frames;
  GifBound bound = GifBound::kNone;
  const HRESULT result = DecodeGif(Data(), DataSize(), frames, limits, &bound);
  ReportGifBound(Name(), bound, frames.size(), totalBinds);
  uint64_t used = 0;
  for (const GifFrame& decoded : frames) used += uint64_t{decoded.pixels.size()} * 4;
  // Used is capped at granted so the amount given back never wraps: a grant of 80000 and three
  // 20000-byte frames give back 20000 and record 60000.
  budget.Give(granted - std::min(granted, used));
  animation_->budgeted = std::min(granted, used);
  if (Failed(result)) {
    // The budget accounting above has already run, so a failed decode still returns its unused
    // bytes.
    animation_.reset();
    return result;
  }
  animation_->frames.reserve(frames.size());
  for (GifFrame& decoded : frames) {
    auto frame = std::make_unique<AnimationFrame>();
    frame->width = decoded.width;
    frame->height = decoded.height;
    frame->delay = decoded.delay;
    // The pixels are moved, so the decoded frames hold no pixel memory once the loop ends.
    frame->pixels = std::move(decoded.pixels);
    animation_->frames.push_back(std::move(frame));
  }
  return S_OK;
}

HRESULT CVLTexture::CreateDeviceObjects() {
  if (DeviceObjectsMade()) return S_OK;
  if (kind_ == kTexturePage) {
    SetDeviceObjectsMade(true);
    return S_OK;
  }
  platform::gfx::IDevice* device = environment_ != nullptr ? environment_->Device() : nullptr;
  // Without a device this returns before freeing the bytes, so a later call can still make the
  // texture.
  if (device == nullptr) return E_HANDLE;
  if (kind_ == kTextureText) {
    // Marked before drawing, so a later call returns S_OK at once whatever DrawText returned.
    SetDeviceObjectsMade(true);
    return DrawText(*device);
  }
  const HRESULT result =
      kind_ == kTextureAnimated ? MakeAnimationTextures(*device) : MakeImageTexture(*device);
  // The file's bytes are spent either way.
  FreeData();
  // Either maker's failure is reported as E_HANDLE, and with the bytes gone this load cannot be
  // made again.
  if (Failed(result)) return E_HANDLE;
  SetDeviceObjectsMade(true);
  return S_OK;
}

HRESULT CVLTexture::MakeImageTexture(platform::gfx::IDevice& device) {
  if (!IsLoaded() || Data() == nullptr || DataSize() == 0) return E_HANDLE;
  // The texture is made at the image's own size, so source rectangles in
  // image pixels need no scaling.
  return platform::image::CreateTextureFromFileInMemoryEx(
      device, Data(), DataSize(), platform::image::kDefault, platform::image::kDefault,
      static_cast<uint32_t>(mipLevels_), 0, platform::gfx::kFormatUnknown, platform::gfx::kPoolManaged,
      kFilterNone, platform::image::kDefault, 0, nullptr, texture_);
}

HRESULT CVLTexture::MakeAnimationTextures(platform::gfx::IDevice& device) {
  if (!animation_) return E_HANDLE;
  const HRESULT result = MakeFrameTextures(device, *animation_);
  // A failure drops every decoded frame.
  if (Failed(result)) animation_.reset();
  return result;
}

HRESULT CVLTexture::DrawText(platform::gfx::IDevice& device) {
  std::vector<uint32_t> pixels;
  // The text after "tr|" is drawn at the 125 x 25 size that SetUpWithoutFile set.
  HRESULT result = DrawTextPixels(Name() + kPrefixLength, imageWidth_, imageHeight_, look_, pixels);
  if (Failed(result)) return result;
  std::unique_ptr<platform::gfx::ITexture> target;
  // A8R8G8B8 matches the 0xAARRGGBB pixels DrawTextPixels writes; one mip level.
  result = device.CreateTexture(imageWidth_, imageHeight_, 1, 0, platform::gfx::kFormatA8R8G8B8,
                                platform::gfx::kPoolManaged, target);
  if (Failed(result)) return result;
  result = UploadPixels(*target, imageWidth_, imageHeight_, pixels.data());
  if (Failed(result)) return result;
  // texture_ is replaced only after the upload succeeds; on any failure it keeps what it held.
  texture_ = std::move(target);
  return S_OK;
}

platform::gfx::ITexture* CVLTexture::GetD3DTextureAt(float seconds) const {
  switch (kind_) {
    case kTextureAnimated:
      return animation_ ? FrameTextureAt(*animation_, seconds) : nullptr;
    case kTexturePage:
      // PageTexture takes no URL, so every page texture returns whatever the environment shows
      // now.
      return environment_ != nullptr ? environment_->PageTexture() : nullptr;
    default:
      return texture_.get();
  }
}

platform::gfx::ITexture* CVLTexture::SpriteTextureAt(float seconds) {
  // Null whenever MakeReady returns 0.
  return MakeReady() != 0 ? GetD3DTextureAt(seconds) : nullptr;
}

platform::gfx::ITexture* CVLTexture::GetD3DTexture() const {
  // An animation is shown at its stored time; the other kinds ignore the time.
  return GetD3DTextureAt(animation_ ? animation_->storedTime : 0.0f);
}

}  // namespace VL3D
