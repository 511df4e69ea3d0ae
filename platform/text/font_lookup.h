// Finds the font file for a face name the content asks for. Content names
// Windows faces ("宋体", "Arial", ...) that Linux does not have; fontconfig
// picks the closest installed face, and a face that cannot show Chinese is
// replaced by the best one that can, since nearly all UI text is Chinese.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

struct FontFile {
  std::string path;
  int32_t index = 0;  // face index inside a collection (.ttc)
  // What the file itself is; the caller synthesises what it lacks.
  bool bold = false;
  bool italic = false;
};

// faceUtf8 may be empty (the default face). weight is a logical-font weight
// (100..900, 400 normal). False when no usable font is installed (said once
// on standard error, naming the face asked for).
bool FindFontFile(std::string_view faceUtf8, int32_t weight, bool italic, FontFile& file);

}  // namespace platform::text
