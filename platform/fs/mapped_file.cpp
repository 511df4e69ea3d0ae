/*
 * Holds a file's bytes either as a read-only private mapping or as an adopted vector. bytes()
 * reads data_ and size_ whichever of the two backs them, and mapping_ tells Close whether munmap
 * is needed.
 */
#include "platform/fs/mapped_file.h"

#include "platform/fs/win_error.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::fs {

MappedFile::MappedFile(MappedFile&& other) noexcept {
  *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  // std::exchange leaves other closed and empty, so its destructor releases nothing that moved
  // here.
  open_ = std::exchange(other.open_, false);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  mapping_ = std::exchange(other.mapping_, nullptr);
  memory_ = std::move(other.memory_);
  // For adopted bytes, data_ is pointed at this object's own vector.
  if (mapping_ == nullptr && open_) data_ = memory_.data();
  return *this;
}

int32_t MappedFile::Open(const std::string& realPath) {
  Close();
  // Not blocking: a pipe under a package's name is refused below instead of
  // waiting forever for a writer.
  int fd = ::open(realPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return WinErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    return WinErrorFromErrno(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kErrorAccessDenied;
  }
  size_t size = static_cast<size_t>(st.st_size);
  // An empty file is not mapped, since mmap refuses a length of 0; it opens with an empty bytes()
  // span.
  if (size > 0) {
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
      int error = errno;
      ::close(fd);
      return WinErrorFromErrno(error);
    }
    mapping_ = view;
    data_ = static_cast<const uint8_t*>(view);
  }
  ::close(fd);  // the mapping keeps the file
  size_ = size;
  open_ = true;
  return 0;
}

void MappedFile::Adopt(std::vector<uint8_t> bytes) {
  Close();
  memory_ = std::move(bytes);
  data_ = memory_.data();
  size_ = memory_.size();
  open_ = true;
}

void MappedFile::Close() {
  // size_ is the length that was mapped.
  if (mapping_ != nullptr) munmap(mapping_, size_);
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = 0;
  memory_.clear();
  // shrink_to_fit gives adopted memory back rather than only emptying the vector.
  memory_.shrink_to_fit();
  open_ = false;
}

}  // namespace platform::fs
