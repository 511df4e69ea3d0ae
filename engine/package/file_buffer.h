// The bytes of a whole file or package member: size bytes followed by a 0
// terminator, so text can be used as a string at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

namespace VL3D {

class FileBuffer {
 public:
  // Holds size + 1 bytes, the last one 0. False (and empty) when memory runs out.
  bool Allocate(size_t size) {
    Reset();
    if (size == SIZE_MAX) return false;
    data_.reset(new (std::nothrow) char[size + 1]);
    if (!data_) return false;
    data_[size] = '\0';
    size_ = size;
    return true;
  }
  void Reset() {
    data_.reset();
    size_ = 0;
  }

  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data_.get()); }
  size_t size() const { return size_; }
  bool has_data() const { return data_ != nullptr; }
  std::string_view view() const { return data_ ? std::string_view(data_.get(), size_) : std::string_view(); }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};

}  // namespace VL3D
