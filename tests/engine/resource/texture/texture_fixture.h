// Textures on the recording device, made through the resource manager as the
// game makes them, and small GIF pictures of our own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"
#include "engine/resource/texture/texture.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/resource/resource_fakes.h"

namespace VL3D::testing {

namespace gfx = platform::gfx;

// A GIF of 2 x 2 pixels with a four-colour global table and one image per
// frame, each drawn with 3-bit codes (a clear code before every two pixels
// keeps the code width from growing).
inline std::string MakeGif(const std::vector<std::vector<uint8_t>>& frames,
                           const std::vector<uint16_t>& delays) {
  std::string gif = "GIF89a";
  gif += std::string("\x02\x00\x02\x00\x81\x00\x00", 7);  // 2 x 2, global table of 4
  gif += std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
  for (size_t f = 0; f < frames.size(); ++f) {
    gif += std::string("\x21\xf9\x04\x00", 4);
    gif += static_cast<char>(delays[f] & 0xFF);
    gif += static_cast<char>(delays[f] >> 8);
    gif += std::string("\x00\x00", 2);
    gif += std::string("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
    gif += '\x02';  // minimum code size
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < frames[f].size(); ++i) {
      if (i % 2 == 0) codes.push_back(4);
      codes.push_back(frames[f][i]);
    }
    codes.push_back(5);
    std::string bytes;
    uint32_t bits = 0, count = 0;
    for (uint8_t code : codes) {
      bits |= uint32_t{code} << count;
      count += 3;
      while (count >= 8) {
        bytes += static_cast<char>(bits & 0xFF);
        bits >>= 8;
        count -= 8;
      }
    }
    if (count > 0) bytes += static_cast<char>(bits & 0xFF);
    gif += static_cast<char>(bytes.size());
    gif += bytes;
    gif += '\x00';
  }
  gif += '\x3b';
  return gif;
}

class RecordingEnvironment : public ITextureEnvironment {
 public:
  gfx::IDevice* Device() override { return device; }
  void OpenPage(const char* url) override { calls.push_back(std::string("open ") + url); }
  void ClosePage(const char* url) override { calls.push_back(std::string("close ") + url); }
  gfx::ITexture* PageTexture() override { return page; }
  std::string OpenUserData(const char* name) override {
    calls.push_back(std::string("data ") + name);
    return userDataPage;
  }

  gfx::IDevice* device = nullptr;
  gfx::ITexture* page = nullptr;
  std::string userDataPage;  // what OpenUserData answers
  std::vector<std::string> calls;
};

class Textures : public ::testing::Test {
 protected:
  Textures() : device_(log_, Parameters()) {
    environment_.device = &device_;
    manager_.SetTextureFactory([this](int32_t mips) { return CVLTexture::Create(&environment_, mips); });
  }
  static gfx::PresentParameters Parameters() {
    gfx::PresentParameters p;
    p.backBufferWidth = 8;
    p.backBufferHeight = 8;
    return p;
  }
  CVLTexture* Load(const std::string& path, bool async = false, int32_t mips = -1) {
    CVLResourceBase* texture = nullptr;
    manager_.LoadTexture(&texture, ResourceKey(path).c_str(), path.c_str(), async, mips);
    return static_cast<CVLTexture*>(texture);
  }
  static gfx::RecordingTexture& Recorded(gfx::ITexture* texture) {
    return *static_cast<gfx::RecordingTexture*>(texture);
  }

  gfx::RecordingLog log_;
  gfx::RecordingDevice device_;
  RecordingEnvironment environment_;
  FakeHost host_;
  CVLResManager manager_{&host_};
};

}  // namespace VL3D::testing
