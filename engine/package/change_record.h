// One changed file: made by the version-list diff, filled with data by the
// caller, applied by the package writer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VL3D {

inline constexpr char kChangeAdd = 'A';
inline constexpr char kChangeUpdate = 'U';
inline constexpr char kChangeDelete = 'D';
// location: a loose file of the program folder, never a package member.
inline constexpr char kLocationLooseFile = 'N';

struct ChangeRecord {
  std::string name;  // the member path as in the version list
  // The new content, or none; an empty vector is an empty file.
  std::optional<std::vector<uint8_t>> data;
  char action = 0;
  char location = 0;
  // The digest the version list gives for the new content (A and U).
  std::string digest = {};
};

}  // namespace VL3D
