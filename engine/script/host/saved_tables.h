// Limits and names of the saved script tables: each table of the
// saved-tables registry table is written as "<folder>\<name>.lua" and read
// back at the next start. A name must be a Lua identifier of at least two
// characters (the file is read back as "local <name> ..." and a one-letter
// file name is never read), so no name can leave the folder, and a table is
// written only when its text fits what the next start will read. A table that
// is not written keeps its old file and is named on stderr with the reason.
#pragma once
#include <cstddef>
#include <string_view>

namespace VL3D {

// Largest text of one saved table, in bytes, for writing and reading alike.
inline constexpr size_t kSavedTableMaxBytes = 16u << 20;
// Longest name; with ".lua" it stays a short file name.
inline constexpr size_t kSavedTableMaxName = 64;

// [A-Za-z_][A-Za-z0-9_]*, 2 to kSavedTableMaxName characters.
bool IsSavedTableName(std::string_view name);

}  // namespace VL3D
