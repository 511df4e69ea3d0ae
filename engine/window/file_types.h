// The file-type words that scripts name when they ask for a file dialog, and
// the dialogs each word has.
#pragma once

namespace VL3D::Game {

struct FileType {
  const char* word;           // compared without ASCII case
  const char* filterName;     // shown in the dialog
  const char* patterns;       // ';'-separated
  bool open;                  // single and multiple selection
  const char* saveExtension;  // null: no save dialog
};

// Null for a null or unknown word.
const FileType* FindFileType(const char* word);

}  // namespace VL3D::Game
