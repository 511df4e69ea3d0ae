// Maps the engine's file names to real files. Engine paths keep their Windows
// form: GBK bytes, backslashes, any letter case. A path is converted to UTF-8
// first, then '\' becomes '/', then every folder along it is looked up
// ignoring ASCII letter case. Nothing resolves outside the program folder
// (and the run's temporary folder), and a path that is too long is refused,
// never cut.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::fs {

// Longest engine path, in bytes (the system's MAX_PATH less the terminator).
inline constexpr size_t kMaxEnginePath = 259;

enum class ResolveFor {
  kRead,   // the file must exist
  kWrite,  // the folder must exist; the file itself may be new
};

class PathResolver {
 public:
  // folder: the real program folder (UTF-8). Relative engine paths start
  // there; absolute ones must lie inside it.
  explicit PathResolver(std::string folder);

  // 0 with realPath set, or a Windows error number: 2 file not found,
  // 3 folder not found, 5 outside the program folder, 123 a name that is not
  // valid GBK or holds a NUL, 206 too long.
  int32_t Resolve(std::string_view enginePath, ResolveFor mode, std::string& realPath) const;

  // The program folder without a trailing '/' ("/" stays "/").
  const std::string& folder() const { return folder_; }

 private:
  int32_t Walk(std::string_view relativeUtf8, ResolveFor mode, std::string& realPath) const;
  bool InsideFolder(const std::string& realPath, ResolveFor mode) const;

  std::string folder_;      // as given, normalised
  std::string realFolder_;  // with links resolved
};

// The process-wide program folder. Until it is set it is the current folder
// at the time of the first use (the client's root folder is that too).
void SetProgramFolder(const std::string& folder);
std::string ProgramFolder();

// The run's temporary folder, a second root beside the program folder: an
// engine path that begins with it (as given, in the system's own form)
// resolves below it by the same rules.
void SetTemporaryFolder(const std::string& folder);
// Ends the second root when it is this folder.
void ClearTemporaryFolder(const std::string& folder);

// A file the user chose in a file dialog (its real path): engine paths that
// name it (either separator, GBK) resolve to it even outside the roots.
void AllowChosenFile(const std::string& realPath);

// Resolve() with the process-wide program folder, or the temporary folder
// for a path that begins with it, or a file the user chose.
int32_t ResolveEnginePath(std::string_view enginePath, ResolveFor mode, std::string& realPath);

// ASCII-only letter case folding, byte by byte; other bytes are unchanged.
inline char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform::fs
