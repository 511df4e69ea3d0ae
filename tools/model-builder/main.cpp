// orv-model-builder: writes model files.
//   orv-model-builder DESCRIPTION.txt OUT.mdx   a model from a description,
//       and the textures it gives colours to, beside it under their names
//       (ending in "dds", as the engine looks for them)
//   orv-model-builder --sample OUT.mdx          the sample with every chunk kind
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/cli/arguments.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

namespace {

const char kTool[] = "orv-model-builder";
const char kUsage[] =
    "usage: orv-model-builder DESCRIPTION.txt OUT.mdx   a model from a description, with the\n"
    "                                                   textures it gives colours to beside OUT\n"
    "       orv-model-builder --sample OUT.mdx          the sample with every chunk kind\n";

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The texture's path on disk: its name below the model's folder, with
// backslashes as folders and the extension the engine looks for.
std::filesystem::path TexturePath(const char* modelPath, std::string name) {
  if (name.size() > 3) name.replace(name.size() - 3, 3, "dds");
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return std::filesystem::path(modelPath).parent_path() / name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && orv::cli::IsHelp(argv[1])) return orv::cli::PrintUsage(kUsage);
  for (int i = 1; i < argc; ++i) {
    if (orv::cli::IsOption(argv[i]) && !(i == 1 && std::string(argv[i]) == "--sample")) {
      return orv::cli::Refuse(kTool, std::string("unknown option '") + argv[i] + "'");
    }
  }
  if (argc < 3) return orv::cli::Refuse(kTool, "expected DESCRIPTION.txt (or --sample) and OUT.mdx");
  if (argc > 3) return orv::cli::Refuse(kTool, std::string("unexpected argument '") + argv[3] + "'");
  VL3D::Qmx::ModelData model;
  std::vector<VL3D::ModelBuilder::TextureFile> textures;
  if (std::string(argv[1]) == "--sample") {
    model = VL3D::ModelBuilder::SampleModel();
  } else {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "orv-model-builder: cannot read %s\n", argv[1]);
      return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    if (!VL3D::ModelBuilder::ParseDescription(text, model, error, &textures)) {
      std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
      return 1;
    }
  }
  if (!WriteFile(argv[2], VL3D::ModelBuilder::WriteModel(model))) {
    std::fprintf(stderr, "orv-model-builder: cannot write %s\n", argv[2]);
    return 1;
  }
  for (const auto& texture : textures) {
    const std::filesystem::path path = TexturePath(argv[2], texture.fileName);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (!WriteFile(path.c_str(), VL3D::ModelBuilder::WriteDdsTexture(texture))) {
      std::fprintf(stderr, "orv-model-builder: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
