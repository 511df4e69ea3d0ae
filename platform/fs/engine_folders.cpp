/*
 * Splits GBK engine paths at '\' and '/' without breaking a two-byte character. MakeEngineFolders
 * uses this to create each prefix folder in turn through the PathResolver, and EngineParentFolder
 * uses it to cut off the last name.
 */
#include "platform/fs/engine_folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/fs/win_error.h"
#include "platform/text/codepage.h"

namespace platform::fs {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The offset of the next separator at or after from, stepping over two-byte
// GBK characters whole; npos when there is none.
size_t NextSeparator(std::string_view path, size_t from) {
  for (size_t i = from; i < path.size(); ++i) {
    // A lead byte takes the following byte with it, so a trail byte equal to '\' (0x5C) is never a
    // separator.
    if (text::IsGbkLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (IsSeparator(path[i])) {
      return i;
    }
  }
  return std::string_view::npos;
}

int32_t MakeFolder(const PathResolver& resolver, std::string_view enginePath) {
  std::string realPath;
  int32_t error = resolver.Resolve(enginePath, ResolveFor::kWrite, realPath);
  if (error != 0) return error;
  if (mkdir(realPath.c_str(), 0755) == 0) return 0;
  struct stat st;
  // An existing name is fine only when it is a folder; a file in the way gives access denied.
  if (errno == EEXIST && stat(realPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return errno == EEXIST ? kErrorAccessDenied : WinErrorFromErrno(errno);
}

}  // namespace

int32_t MakeEngineFolders(const PathResolver& resolver, std::string_view enginePath) {
  size_t start = 0;
  while (start <= enginePath.size()) {
    size_t end = NextSeparator(enginePath, start);
    if (end == std::string_view::npos) end = enginePath.size();
    if (end > start) {  // empty names ("a\\b", a trailing '\') name no new folder
      // Each prefix is resolved on its own, so a folder that already exists in another letter case
      // is reused rather than made again.
      int32_t error = MakeFolder(resolver, enginePath.substr(0, end));
      if (error != 0) return error;
    }
    start = end + 1;
  }
  return 0;
}

std::string_view EngineParentFolder(std::string_view enginePath) {
  size_t last = std::string_view::npos;
  for (size_t end = NextSeparator(enginePath, 0); end != std::string_view::npos;
       end = NextSeparator(enginePath, end + 1)) {
    last = end;
  }
  // The result views enginePath's bytes and is valid only as long as they are; with no separator
  // it is empty.
  return last == std::string_view::npos ? std::string_view() : enginePath.substr(0, last);
}

}  // namespace platform::fs
