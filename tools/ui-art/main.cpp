// orv-ui-art FOLDER: writes every look image of the demo content into FOLDER
// as PNG files. orv-ui-art --list prints the table (file, size, inset).
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gfx/png_file.h"
#include "tools/ui-art/art_table.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orv-ui-art FOLDER | --list\n");
    return 2;
  }
  const std::string target = argv[1];
  if (target == "--list") {
    for (const orv::art::ArtImage& image : orv::art::ArtImages()) {
      std::printf("%s %dx%d inset %d\n", image.file, image.width, image.height, image.inset);
    }
    return 0;
  }
  std::error_code error;
  std::filesystem::create_directories(target, error);
  for (const orv::art::ArtImage& image : orv::art::ArtImages()) {
    const std::string path = target + "/" + image.file;
    if (platform::gfx::WritePngFile(orv::art::PaintArtImage(image).ToImage(), path) != S_OK) {
      std::fprintf(stderr, "orv-ui-art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
