#include "engine/window/file_types.h"

#include "engine/core/ascii_case.h"

namespace VL3D::Game {

namespace {

constexpr FileType kFileTypes[] = {
    {"qmx", "QMX File(*.mdx)", "*.mdx", true, nullptr},
    {"dds", "DDS File(*.dds,*.jpg,*.png)", "*.dds;*.jpg;*.png", true, nullptr},
    {"scn", "Scene File(*.scn)", "*.scn", true, "scn"},
    {"image", "Image File(*.jpg,*.png)", "*.jpg;*.png", true, nullptr},
};

bool SameWord(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  return *a == *b;
}

}  // namespace

const FileType* FindFileType(const char* word) {
  if (word == nullptr) return nullptr;
  for (const FileType& type : kFileTypes) {
    if (SameWord(word, type.word)) return &type;
  }
  return nullptr;
}

}  // namespace VL3D::Game
