// A whole file mapped read-only, or bytes held in memory that stand in for one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::fs {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the file at a real path. 0, or a Windows error number.
  int32_t Open(const std::string& realPath);
  // Holds bytes in memory in place of a file (tests, fuzzing, data already read).
  void Adopt(std::vector<uint8_t> bytes);
  void Close();

  bool is_open() const { return open_; }
  std::span<const uint8_t> bytes() const { return {data_, size_}; }
  uint64_t size() const { return size_; }

 private:
  bool open_ = false;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  void* mapping_ = nullptr;  // what munmap takes, null when nothing is mapped
  std::vector<uint8_t> memory_;
};

}  // namespace platform::fs
