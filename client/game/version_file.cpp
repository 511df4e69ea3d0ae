#include "client/game/version_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/fs/path_resolver.h"

namespace VL3D::Game {
namespace {

// Reads up to `want` bytes, going on after short reads; the count read, or -1.
ssize_t ReadUpTo(int fd, uint8_t* out, size_t want) {
  size_t got = 0;
  while (got < want) {
    const ssize_t n = read(fd, out + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

HRESULT ReadClientVersionFile(const std::string& enginePath, VersionPair& pair) {
  std::string realPath;
  if (platform::fs::ResolveEnginePath(enginePath, platform::fs::ResolveFor::kRead, realPath) != 0) {
    return E_FAIL;
  }
  const int fd = open(realPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return E_FAIL;
  uint8_t bytes[kVersionPairBytes];
  const ssize_t got = ReadUpTo(fd, bytes, sizeof bytes);
  close(fd);
  if (got < 0) return E_FAIL;
  return ParseVersionPair(bytes, static_cast<size_t>(got), pair) ? S_OK : E_FAIL;
}

}  // namespace VL3D::Game
