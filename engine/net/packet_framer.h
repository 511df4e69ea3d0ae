// Splits a byte stream into packets that begin with their own u16
// little-endian total length. The receive buffer is reused for every packet
// and is large enough for the longest one (65,535 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace VL3D {

class PacketFramer {
 public:
  static constexpr size_t kBufferSize = 65536;

  // Where the next received bytes go and how many are still wanted there.
  uint8_t* WritePosition();
  size_t BytesExpected() const { return expected_; }

  // Accounts for `count` bytes written at WritePosition(). Returns true when
  // a whole packet is ready (Packet(), PacketLength()); call Next() after
  // handing it on.
  bool Advance(size_t count);
  const uint8_t* Packet() const { return buffer_.get(); }
  uint16_t PacketLength() const { return length_; }
  void Next();

  // Back to waiting for a length field; the buffer is kept.
  void Reset();
  // Takes or releases the receive buffer.
  bool Allocate();
  void Release() { buffer_.reset(); }
  bool HasBuffer() const { return buffer_ != nullptr; }

 private:
  enum class State { kLength, kBody, kSkip };
  void StartLength();

  std::unique_ptr<uint8_t[]> buffer_;
  uint8_t header_[2] = {0, 0};
  uint8_t skipped_[2] = {0, 0};
  State state_ = State::kLength;
  size_t written_ = 0;   // bytes already in the current area
  size_t expected_ = 2;  // bytes still wanted in it
  uint16_t length_ = 0;
  bool ready_ = false;
};

}  // namespace VL3D
