#include "client/game/version_file.h"

#include "platform/fs/mapped_file.h"
#include "platform/fs/path_resolver.h"

namespace VL3D::Game {

HRESULT ReadClientVersionFile(const std::string& enginePath, VersionPair& pair) {
  std::string realPath;
  if (platform::fs::ResolveEnginePath(enginePath, platform::fs::ResolveFor::kRead, realPath) != 0) {
    return E_FAIL;
  }
  // Mapped, not read: only the first bytes are touched, and a pipe under the
  // file's name is refused instead of waiting for a writer.
  platform::fs::MappedFile file;
  if (file.Open(realPath) != 0) return E_FAIL;
  return ParseVersionPair(file.bytes().data(), file.bytes().size(), pair) ? S_OK : E_FAIL;
}

}  // namespace VL3D::Game
