#include "client/logic/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/atomic_file.h"

namespace VL3D::Game {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                 bool executable) {
  std::string folder = directory;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string target = folder + name;
  std::string temporary = target + ".part";
  // The run bits are set on the temporary file, so the program appears under
  // its name already runnable. The shared atomic writer has no mode of its
  // own; its rename step (sync, rename, sync the folder) is reused.
  mode_t mode = executable ? 0755 : 0644;
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = platform::fs::RenameIntoPlace(temporary, target) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace VL3D::Game
