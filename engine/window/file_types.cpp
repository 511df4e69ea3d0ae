/*
 * Maps a file-type word from a script to the filter, patterns and save extension its dialog uses.
 * The lookup is a linear, ASCII-case-insensitive search over a fixed table.
 */
#include "engine/window/file_types.h"

#include "engine/core/string_compare.h"

namespace VL3D::Game {

namespace {

// Every entry allows the open dialogs, but only the scn entry has a save extension, so scn is the
// only word that gets a save dialog.
constexpr FileType kFileTypes[] = {
    {"qmx", "QMX File(*.mdx)", "*.mdx", true, nullptr},
    {"dds", "DDS File(*.dds,*.jpg,*.png)", "*.dds;*.jpg;*.png", true, nullptr},
    {"scn", "Scene File(*.scn)", "*.scn", true, "scn"},
    {"image", "Image File(*.jpg,*.png)", "*.jpg;*.png", true, nullptr},
};

}  // namespace

const FileType* FindFileType(const char* word) {
  if (word == nullptr) return nullptr;
  for (const FileType& type : kFileTypes) {
    // The first matching entry wins, and a word that matches no entry returns null.
    if (SafeStricmp(word, type.word) == 0) return &type;
  }
  return nullptr;
}

}  // namespace VL3D::Game
