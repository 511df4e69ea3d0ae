// The value a program's uniform last got, so that a draw sends it to the
// driver only when it changed: the driver then has less to take in, and
// draws that change nothing leave its state as it was.
#pragma once
#include <cstring>
#include <type_traits>

namespace platform::gfx {

template <class T>
class HeldValue {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // True, with value kept, when it differs byte for byte from the one kept
  // (always the first time).
  bool Changed(const T& value) {
    if (held_ && std::memcmp(&value_, &value, sizeof(T)) == 0) return false;
    std::memcpy(&value_, &value, sizeof(T));
    held_ = true;
    return true;
  }

 private:
  T value_{};
  bool held_ = false;
};

}  // namespace platform::gfx
