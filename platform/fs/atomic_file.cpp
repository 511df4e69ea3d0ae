/*
 * Writes a replacement file beside its target and renames it over the target, so readers see
 * either the whole old content or the whole new content. AtomicFileWriter owns the temporary file
 * from Open until Commit or Abandon. The temporary name carries the process id, which lets
 * RemoveAbandonedTemporaryFiles tell the leftovers of dead processes from files still being
 * written. Errors come back as Windows error numbers through WinErrorFromErrno.
 */
#include "platform/fs/atomic_file.h"

#include "platform/fs/win_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform::fs {
namespace {

// "a.cfg" gives ".", "/a.cfg" gives "/", and "/d/a.cfg" gives "/d".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* data, size_t length, off_t offset) {
  while (length > 0) {
    // pwrite takes its own offset, so Write and WriteAt never disturb each other through a shared
    // file offset.
    ssize_t n = pwrite(fd, data, length, offset);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, which ends the loop instead of spinning.
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// The counter is process-wide, so two writers in one process never try the same name; O_EXCL still
// refuses any name already taken.
std::atomic<unsigned> tempCounter{0};

constexpr char kTempMarker[] = ".tmp";

bool AllDigits(const std::string& text, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

int32_t AtomicFileWriter::Open(const std::string& targetPath, uint32_t newFileMode) {
  // Reopening first discards any earlier temporary file.
  Abandon();
  struct stat st;
  const bool replacing = stat(targetPath.c_str(), &st) == 0;
  if (replacing && S_ISDIR(st.st_mode)) return kErrorAccessDenied;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    // Target "a.cfg", process 1234 and counter 7 give "a.cfg.tmp1234.7", the form that
    // IsTemporaryFileName parses.
    std::snprintf(suffix, sizeof suffix, "%s%ld.%u", kTempMarker, static_cast<long>(getpid()),
                  tempCounter.fetch_add(1, std::memory_order_relaxed));
    std::string temp = targetPath + suffix;
    // The mode is cut to permission bits and the umask applies to it; the fchmod below is not
    // subject to the umask.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    static_cast<mode_t>(newFileMode & 0777));
    if (fd >= 0) {
      // A replaced program must stay runnable, a private file private.
      if (replacing) fchmod(fd, st.st_mode & 0777);
      fd_ = fd;
      target_ = targetPath;
      temp_ = std::move(temp);
      position_ = 0;
      return 0;
    }
    // Only a name clash is retried; after 100 clashes the result is access denied.
    if (errno != EEXIST) return WinErrorFromErrno(errno);
  }
  return kErrorAccessDenied;
}

bool AtomicFileWriter::Write(const void* data, size_t length) {
  if (fd_ < 0) return false;
  if (!WriteAll(fd_, static_cast<const uint8_t*>(data), length, static_cast<off_t>(position_))) return false;
  // position_ moves only on success, although a failed write may still have left some bytes in the
  // file.
  position_ += length;
  return true;
}

bool AtomicFileWriter::WriteAt(uint64_t offset, const void* data, size_t length) {
  if (fd_ < 0) return false;
  return WriteAll(fd_, static_cast<const uint8_t*>(data), length, static_cast<off_t>(offset));
}

int32_t AtomicFileWriter::Commit() {
  if (fd_ < 0) return kErrorAccessDenied;
  // The file may be longer than the appended end when WriteAt went further;
  // nothing is cut.
  int32_t result = 0;
  // Syncing before the rename keeps a crash from exposing the new name while its content is not
  // yet on disk.
  if (fsync(fd_) != 0) result = WinErrorFromErrno(errno);
  // The descriptor is closed even when the sync failed, and the first error is the one reported.
  if (::close(fd_) != 0 && result == 0) result = WinErrorFromErrno(errno);
  fd_ = -1;
  if (result == 0 && rename(temp_.c_str(), target_.c_str()) != 0) result = WinErrorFromErrno(errno);
  if (result != 0) {
    unlink(temp_.c_str());
  } else {
    SyncFolderOf(target_);
  }
  // Cleared so that a later Abandon, including the destructor's, unlinks nothing; a second Commit
  // gets access denied.
  temp_.clear();
  return result;
}

void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

int32_t ReplaceFileAtomically(const std::string& realPath, const void* data, size_t length,
                              uint32_t newFileMode) {
  AtomicFileWriter writer;
  if (int32_t rc = writer.Open(realPath, newFileMode); rc != 0) return rc;
  // When errno holds no error, EIO is reported; returning here lets the writer's destructor remove
  // the temporary file.
  if (!writer.Write(data, length)) return WinErrorFromErrno(errno == 0 ? EIO : errno);
  return writer.Commit();
}

bool IsTemporaryFileName(const std::string& fileName, long* pid) {
  const size_t marker = fileName.rfind(kTempMarker);
  // A marker at 0 leaves no target name, so such a name does not count.
  if (marker == std::string::npos || marker == 0) return false;
  // sizeof counts the terminating zero, hence the minus 1. In "a.scn.tmp4321.0" the marker is at
  // 5, the pid digits run from 9 up to the dot at 13, and the counter is "0", giving pid 4321.
  const size_t pidStart = marker + sizeof kTempMarker - 1;
  const size_t dot = fileName.find('.', pidStart);
  if (dot == std::string::npos || !AllDigits(fileName, pidStart, dot) ||
      !AllDigits(fileName, dot + 1, fileName.size()) || dot - pidStart > 9) {
    return false;
  }
  *pid = std::strtol(fileName.c_str() + pidStart, nullptr, 10);
  return true;
}

void RemoveAbandonedTemporaryFiles(const std::string& realFolder) {
  namespace sfs = std::filesystem;
  std::error_code ec;
  sfs::recursive_directory_iterator it(realFolder, sfs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    long pid = 0;
    // Links are skipped even when they point at a regular file, so only real files are removed;
    // the iterator also does not descend into linked folders.
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    if (!IsTemporaryFileName(it->path().filename().string(), &pid)) continue;
    // A writer still at work keeps its file.
    if (pid == getpid() || (pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))) continue;
    unlink(it->path().c_str());
  }
}

bool SyncFile(const std::string& realPath) {
  int fd = ::open(realPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  ::close(fd);
  return synced;
}

void SyncFolder(const std::string& realFolder) {
  int fd = ::open(realFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The result is ignored, so a folder sync here is best effort.
  fsync(fd);
  ::close(fd);
}

void SyncFolderOf(const std::string& realPath) {
  SyncFolder(FolderOf(realPath));
}

int32_t RenameIntoPlace(const std::string& fromPath, const std::string& targetPath) {
  int fd = ::open(fromPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return WinErrorFromErrno(errno);
  // errno is saved before close can change it.
  int syncError = fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (syncError != 0) return WinErrorFromErrno(syncError);
  if (rename(fromPath.c_str(), targetPath.c_str()) != 0) return WinErrorFromErrno(errno);
  SyncFolderOf(targetPath);
  return 0;
}

}  // namespace platform::fs
