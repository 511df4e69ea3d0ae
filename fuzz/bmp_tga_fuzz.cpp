// BMP and TGA files: read the bytes as each; what is read is a whole level of
// the size its information gives, and makes a texture on the recording device.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/recording_device.h"
#include "platform/image/bmp_reader.h"
#include "platform/image/texture_from_memory.h"
#include "platform/image/tga_reader.h"

namespace {

namespace gfx = platform::gfx;
namespace image = platform::image;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckDecoded(HRESULT hr, const image::DecodedImage& decoded) {
  if (Failed(hr)) return;
  Check(decoded.levels.size() == 1);
  const image::ImageLevel& level = decoded.levels[0];
  Check(level.width == decoded.info.width && level.height == decoded.info.height);
  Check(level.bytes.size() == size_t{level.width} * level.height * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image::DecodedImage bmp;
  image::DecodedImage tga;
  const HRESULT bmpResult = image::ReadBmp(data, size, bmp);
  const HRESULT tgaResult = image::ReadTga(data, size, tga);
  CheckDecoded(bmpResult, bmp);
  CheckDecoded(tgaResult, tga);
  if (Failed(bmpResult) && Failed(tgaResult)) return 0;
  gfx::RecordingLog log;
  gfx::PresentParameters parameters;
  parameters.backBufferWidth = parameters.backBufferHeight = 1;
  gfx::RecordingDevice device(log, parameters);
  std::unique_ptr<gfx::ITexture> texture;
  image::CreateTextureFromFileInMemory(device, data, size, texture);
  return 0;
}
