#include "engine/net/packet_framer.h"

#include <new>

namespace VL3D {

bool PacketFramer::Allocate() {
  if (!buffer_) buffer_.reset(new (std::nothrow) uint8_t[kBufferSize]);
  return buffer_ != nullptr;
}

void PacketFramer::Reset() {
  StartLength();
  length_ = 0;
}

void PacketFramer::StartLength() {
  state_ = State::kLength;
  written_ = 0;
  expected_ = 2;
  ready_ = false;
}

uint8_t* PacketFramer::WritePosition() {
  switch (state_) {
    case State::kLength:
      return header_ + written_;
    case State::kSkip:
      return skipped_ + written_;
    case State::kBody:
      break;
  }
  return buffer_.get() + written_;
}

bool PacketFramer::Advance(size_t count) {
  if (count > expected_) count = expected_;
  written_ += count;
  expected_ -= count;
  if (expected_ > 0) return false;
  switch (state_) {
    case State::kLength: {
      uint16_t length = static_cast<uint16_t>(header_[0] | header_[1] << 8);
      length_ = length;
      if (length > 4 && Allocate()) {
        // The body follows the length field, which is kept at the buffer's start.
        buffer_[0] = header_[0];
        buffer_[1] = header_[1];
        state_ = State::kBody;
        written_ = 2;
        expected_ = length - 2;
      } else if (length > 2 && length <= 4) {
        // A packet of 3 or 4 bytes has no room for a payload; its remaining
        // bytes are skipped so the next length field is read where it is.
        state_ = State::kSkip;
        written_ = 0;
        expected_ = length - 2;
      } else {
        StartLength();
      }
      return false;
    }
    case State::kSkip:
      StartLength();
      return false;
    case State::kBody:
      ready_ = true;
      return true;
  }
  return false;
}

void PacketFramer::Next() {
  StartLength();
}

}  // namespace VL3D
