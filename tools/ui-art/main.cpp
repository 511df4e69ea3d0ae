// orv-ui-art FOLDER: writes every look image of the demo content into FOLDER
// as PNG files. orv-ui-art --list prints the table (file, size, inset).
// A FOLDER whose name starts with "-" is given as ./-name.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gfx/png_file.h"
#include "tools/cli/arguments.h"
#include "tools/ui-art/art_table.h"

namespace {

const char kTool[] = "orv-ui-art";
const char kUsage[] =
    "usage: orv-ui-art FOLDER    writes every look image of the demo content as PNG into FOLDER\n"
    "       orv-ui-art --list    prints each image's file, size and nine-part inset\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && orv::cli::IsHelp(argv[1])) return orv::cli::PrintUsage(kUsage);
  if (argc < 2) return orv::cli::Refuse(kTool, "expected FOLDER or --list");
  if (argc > 2) return orv::cli::Refuse(kTool, std::string("unexpected argument '") + argv[2] + "'");
  const std::string target = argv[1];
  if (target != "--list" && orv::cli::IsOption(target)) {
    return orv::cli::Refuse(kTool, "unknown option '" + target + "'");
  }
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
