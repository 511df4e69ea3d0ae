// What the home end-to-end tests share: the demo content as the build staged
// it, the device for the texture loader, and one client's logic object
// (login, IM and home controllers) against the stand-in community server.
#pragma once
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "client/home/home_controller.h"
#include "client/im/im_controller.h"
#include "engine/resource/texture/texture.h"
#include "tests/client/logic/logic_client.h"

namespace home_gl_test {

using namespace VL3D;
using namespace VL3D::Game;
namespace gfx = platform::gfx;

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The content as the build staged it: each file under its engine path in
// scripts and under the program folder "P\\" in files.
inline void StageDemoContent(std::map<std::string, std::string>& files,
                             std::map<std::string, std::string>& scripts) {
  const std::filesystem::path content = std::filesystem::path(ORV_BINARY_DIR) / "content/files/Content";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file()) continue;
    std::string name = "Content\\" + std::filesystem::relative(entry.path(), content).string();
    for (char& c : name)
      if (c == '/') c = '\\';
    files["P\\" + name] = scripts[name] = ReadFile(entry.path());
  }
}

inline gfx::Matrix ToDevice(const Matrix& m) {
  gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

class DeviceEnvironment : public ITextureEnvironment {
 public:
  gfx::IDevice* Device() override { return device; }
  gfx::IDevice* device = nullptr;
};

// A client's logic object with its home controller over the test's scene,
// logged in to the stand-in community server.
using Client = orv_test::LogicClient;

}  // namespace home_gl_test
