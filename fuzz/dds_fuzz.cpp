// DDS files: read the bytes; what is read has levels of the sizes its format
// needs, and makes a texture (decoded to 32-bit pixels, chain completed) on
// the recording device.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/dxt_decode.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/dds_reader.h"
#include "platform/image/texture_from_memory.h"

namespace {

// Trapping turns any broken property into a crash that the fuzzer records.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

namespace gfx = platform::gfx;
namespace image = platform::image;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image::DecodedImage decoded;
  const HRESULT hr = image::ReadDds(data, size, decoded);
  if (Failed(hr)) return 0;
  // A DDS that reads successfully has exactly as many levels as its header's mip count.
  Check(decoded.levels.size() == decoded.info.mipLevels);
  image::ImageInfo info;
  // The header-only read must succeed and agree with the full read on the top level's width.
  Check(image::ReadDdsInfo(data, size, info) == S_OK && info.width == decoded.levels[0].width);
  for (const image::ImageLevel& level : decoded.levels) {
    Check(level.pitch == gfx::LevelPitch(decoded.format, level.width));
    // Each level's byte count is its pitch times the format's row count for its height.
    Check(level.bytes.size() == size_t{level.pitch} * gfx::LevelRows(decoded.format, level.height));
    if (gfx::IsBlockCompressed(decoded.format)) {
      const auto pixels =
          gfx::DecodeBlockLevel(decoded.format, level.width, level.height, level.bytes.data(), level.pitch);
      Check(pixels.size() == size_t{level.width} * level.height);
    }
  }
  gfx::RecordingLog log;
  gfx::PresentParameters parameters;
  // A 1x1 back buffer is enough, because only texture creation is exercised.
  parameters.backBufferWidth = parameters.backBufferHeight = 1;
  gfx::RecordingDevice device(log, parameters);
  std::unique_ptr<gfx::ITexture> texture;
  const HRESULT made = image::CreateTextureFromFileInMemoryEx(
      device, data, size, image::kDefault, image::kDefault, image::kDefault, 0, gfx::kFormatA8R8G8B8,
      gfx::kPoolManaged, image::kDefault, image::kDefault, 0xFF000000u, nullptr, texture);
  // Any file that ReadDds accepted must also make a texture through the full path, converted to
  // A8R8G8B8.
  Check(made == S_OK && texture != nullptr);
  return 0;
}
