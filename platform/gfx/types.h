// Values and records of the graphics device, with the numbers of the
// Direct3D 9 interface the engine was written against: formats, flags,
// presentation parameters, viewport and capabilities.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/result.h"

namespace platform::gfx {

// Colour as 0xAARRGGBB.
using Color = uint32_t;

inline constexpr HRESULT kDeviceLost = static_cast<HRESULT>(0x88760868u);
inline constexpr HRESULT kDeviceNotReset = static_cast<HRESULT>(0x88760869u);
inline constexpr HRESULT kNotAvailable = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT kInvalidCall = static_cast<HRESULT>(0x8876086Cu);

enum Format : uint32_t {
  kFormatUnknown = 0,
  kFormatA8R8G8B8 = 21,
  kFormatX8R8G8B8 = 22,
  kFormatD32 = 71,
  kFormatD24S8 = 75,
  kFormatD24X8 = 77,
  kFormatD16 = 80,
  // Block-compressed texture formats (four-character codes).
  kFormatDXT1 = 0x31545844,  // "DXT1"
  kFormatDXT3 = 0x33545844,  // "DXT3"
  kFormatDXT5 = 0x35545844,  // "DXT5"
};

// Back-buffer formats without alpha read back with alpha 0xFF.
inline constexpr bool HasAlpha(uint32_t format) {
  return format == kFormatA8R8G8B8;
}

inline constexpr uint32_t kDeviceTypeHardware = 1;
inline constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
inline constexpr uint32_t kSwapEffectDiscard = 1;
inline constexpr uint32_t kPresentIntervalDefault = 0;
inline constexpr uint32_t kPresentIntervalOne = 1;
inline constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;
inline constexpr uint32_t kPresentFlagLockableBackBuffer = 1;

// Multisample types are sample counts (2..16); 1 is the non-maskable type.
inline constexpr uint32_t kMultiSampleNone = 0;

inline constexpr uint32_t kClearTarget = 1;
inline constexpr uint32_t kClearZBuffer = 2;
inline constexpr uint32_t kClearStencil = 4;

// Texture-filter capability bits.
inline constexpr uint32_t kFilterCapMinPoint = 0x00000100;
inline constexpr uint32_t kFilterCapMinLinear = 0x00000200;
inline constexpr uint32_t kFilterCapMinAnisotropic = 0x00000400;
inline constexpr uint32_t kFilterCapMipPoint = 0x00010000;
inline constexpr uint32_t kFilterCapMipLinear = 0x00020000;
inline constexpr uint32_t kFilterCapMagPoint = 0x01000000;
inline constexpr uint32_t kFilterCapMagLinear = 0x02000000;
inline constexpr uint32_t kFilterCapMagAnisotropic = 0x04000000;

struct PresentParameters {
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  uint32_t backBufferFormat = kFormatX8R8G8B8;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = kMultiSampleNone;
  uint32_t multiSampleQuality = 0;
  uint32_t swapEffect = kSwapEffectDiscard;
  bool windowed = true;
  bool enableAutoDepthStencil = true;
  uint32_t autoDepthStencilFormat = kFormatD24X8;
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRate = 0;
  uint32_t presentationInterval = kPresentIntervalOne;
};

struct Viewport {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct DeviceCaps {
  uint32_t textureFilterCaps = 0;
  uint32_t maxTextureWidth = 0;
  uint32_t maxTextureHeight = 0;
  uint32_t maxTextureBlendStages = 0;
  uint32_t maxSimultaneousTextures = 0;
  uint32_t maxActiveLights = 0;
  uint32_t maxAnisotropy = 0;
};

// The back buffer as read back for tests and screenshots: rows from the top,
// each pixel 0xAARRGGBB (alpha 0xFF for formats without alpha).
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;
  Color At(uint32_t x, uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

}  // namespace platform::gfx
