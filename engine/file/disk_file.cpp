/*
 * Reads whole files from engine paths into buffers, and writes whole files by replacing them. The
 * local read handle resolves the path for reading and opens it without blocking. It refuses
 * anything that is not a regular file and takes the size once from the open descriptor. Both
 * loaders check that size against their limits before allocating, then read exactly that many
 * bytes. Writes resolve the path for writing and go through the atomic writer's open, write and
 * commit steps in that order.
 */
#include "engine/file/disk_file.h"

#include "platform/fs/atomic_file.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/win_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace VL3D {
namespace {

// An open file for reading with its size; closes itself.
class ReadHandle {
 public:
  // fd_ starts at -1, so a handle whose path failed to resolve or open closes nothing.
  ~ReadHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  HRESULT Open(std::string_view path) {
    std::string real;
    if (int32_t rc = platform::fs::ResolveEnginePath(path, platform::fs::ResolveFor::kRead, real); rc != 0) {
      return rc;
    }
    // Not blocking: a pipe or device under a file's name is refused below
    // instead of waiting forever; regular files read as usual.
    fd_ = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return platform::fs::WinErrorFromErrno(errno);
    struct stat st;
    // On this failure the descriptor stays in fd_ and the destructor closes it; directories, pipes
    // and devices all fail S_ISREG.
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return E_HANDLE;
    // The size is fixed here, and ReadAll asks for exactly this many bytes, so a file that shrinks
    // after fstat gives E_FAIL rather than a short buffer.
    size_ = static_cast<uint64_t>(st.st_size);
    return S_OK;
  }
  uint64_t size() const { return size_; }
  // E_FAIL when the read fails or the file holds fewer bytes than its size.
  HRESULT ReadAll(char* out, size_t length) {
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::read(fd_, out + done, length - done);
      if (n < 0 && errno == EINTR) continue;
      // n == 0 is end of file before length bytes arrived.
      if (n <= 0) return E_FAIL;
      done += static_cast<size_t>(n);
    }
    return S_OK;
  }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace

HRESULT LoadDiskFile(std::string_view path, FileBuffer& out) {
  return LoadDiskFile(path, out, UINT64_MAX);
}

HRESULT LoadDiskFile(std::string_view path, FileBuffer& out, uint64_t maxBytes) {
  // Resetting first means every failure return, including those before allocation, leaves out
  // empty.
  out.Reset();
  ReadHandle file;
  if (HRESULT rc = file.Open(path); rc != S_OK) return rc;
  if (file.size() > maxBytes) return E_FILE_TOO_LARGE;
  // Where size_t is 32 bits, a 5 GiB file is refused here instead of being truncated by the cast
  // below.
  if (file.size() >= SIZE_MAX) return E_OUTOFMEMORY;
  if (!out.Allocate(static_cast<size_t>(file.size()))) return E_OUTOFMEMORY;
  if (HRESULT rc = file.ReadAll(out.data(), out.size()); rc != S_OK) {
    out.Reset();
    return rc;
  }
  return S_OK;
}

HRESULT ReadFileIntoBuffer(std::string_view path, char* buffer, size_t capacity, uint32_t* size) {
  if (buffer == nullptr || size == nullptr) return E_POINTER;
  *size = 0;
  ReadHandle file;
  if (HRESULT rc = file.Open(path); rc != S_OK) return rc;
  // The limit is exclusive: a file of 0xFFFFF bytes is refused, one of 0xFFFFE is accepted.
  if (file.size() >= kReadIntoBufferLimit) return E_UNEXPECTED;
  // The +1 reserves the terminator's byte, e.g. a 100-byte file needs a capacity of at least 101;
  // the limit above keeps the sum from overflowing.
  if (file.size() + 1 > capacity) return E_BUFFER_TOO_SMALL;
  const size_t length = static_cast<size_t>(file.size());
  if (HRESULT rc = file.ReadAll(buffer, length); rc != S_OK) return rc;
  // length < capacity by the check above, so this index is in bounds.
  buffer[length] = '\0';
  *size = static_cast<uint32_t>(length);
  return S_OK;
}

HRESULT WriteWholeFile(std::string_view path, size_t length, const void* buffer) {
  if (buffer == nullptr) return E_POINTER;
  std::string real;
  if (int32_t rc = platform::fs::ResolveEnginePath(path, platform::fs::ResolveFor::kWrite, real); rc != 0) {
    return rc;
  }
  platform::fs::AtomicFileWriter writer;
  if (int32_t rc = writer.Open(real); rc != 0) return rc;
  if (!writer.Write(buffer, length)) return E_UNEXPECTED;
  // The commit's own code is replaced by E_FAIL.
  if (int32_t rc = writer.Commit(); rc != 0) return E_FAIL;
  return S_OK;
}

}  // namespace VL3D
