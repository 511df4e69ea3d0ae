#include "engine/gfx/gif_lzw.h"

#include <array>

namespace VL3D {

namespace {

constexpr uint32_t kMaxCodes = 4096;
constexpr uint32_t kMaxCodeBits = 12;

// One string of the table: its last index, the code of the string before it
// (for codes past the literals), its first index and its length.
struct Entry {
  uint16_t prefix = 0;
  uint8_t last = 0;
  uint8_t first = 0;
  uint16_t length = 0;
};

// Reads the bytes of a chain of sub-blocks, one at a time.
class SubBlockBytes {
 public:
  SubBlockBytes(const unsigned char* data, size_t size, size_t position)
      : data_(data), size_(size), position_(position) {}

  // 1 with a byte, 0 at the terminator, -1 when a block runs past the data.
  int Next(uint8_t& byte) {
    if (remaining_ == 0) {
      if (position_ >= size_) return -1;
      remaining_ = data_[position_++];
      if (remaining_ == 0) return 0;
      if (remaining_ > size_ - position_) return -1;
    }
    byte = data_[position_++];
    --remaining_;
    return 1;
  }

  // Skips the rest of the chain; false when it runs past the data.
  bool SkipRest(size_t& next) {
    position_ += remaining_;
    remaining_ = 0;
    return SkipSubBlocks(data_, size_, position_, next);
  }

  size_t Position() const { return position_; }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t position_;
  size_t remaining_ = 0;
};

class Decoder {
 public:
  Decoder(uint32_t minCodeSize, std::vector<uint8_t>& out)
      : clear_(1u << minCodeSize), minCodeSize_(minCodeSize), out_(out) {
    for (uint32_t i = 0; i < clear_; ++i) table_[i] = Entry{0, uint8_t(i), uint8_t(i), 1};
    Reset();
  }

  uint32_t Clear() const { return clear_; }
  uint32_t CodeBits() const { return codeBits_; }
  size_t Written() const { return written_; }

  void Reset() {
    next_ = clear_ + 2;
    codeBits_ = minCodeSize_ + 1;
    previous_ = -1;
  }

  // false for a code that names no string yet.
  bool Take(uint32_t code) {
    if (previous_ < 0) {
      if (code >= clear_) return false;
      Emit(code);
      previous_ = static_cast<int32_t>(code);
      return true;
    }
    const auto previous = static_cast<uint32_t>(previous_);
    if (code < next_) {
      Add(previous, table_[code].first);
      Emit(code);
    } else if (code == next_ && next_ < kMaxCodes) {
      Add(previous, table_[previous].first);
      Emit(code);
    } else {
      return false;
    }
    previous_ = static_cast<int32_t>(code);
    return true;
  }

 private:
  void Add(uint32_t prefix, uint8_t last) {
    if (next_ >= kMaxCodes) return;  // a full table stays as it is until a clear code
    table_[next_] = Entry{uint16_t(prefix), last, table_[prefix].first, uint16_t(table_[prefix].length + 1)};
    ++next_;
    if (next_ == (1u << codeBits_) && codeBits_ < kMaxCodeBits) ++codeBits_;
  }

  // Writes the string of code backwards from its last index; what falls past
  // the buffer is never walked.
  void Emit(uint32_t code) {
    const size_t length = table_[code].length;
    const size_t start = written_;
    written_ += length;
    if (start >= out_.size()) return;
    uint32_t walk = code;
    for (size_t i = length; i-- > 0;) {
      if (start + i < out_.size()) out_[start + i] = table_[walk].last;
      walk = table_[walk].prefix;
    }
  }

  std::array<Entry, kMaxCodes> table_{};
  uint32_t clear_;
  uint32_t minCodeSize_;
  uint32_t next_ = 0;
  uint32_t codeBits_ = 0;
  int32_t previous_ = -1;
  size_t written_ = 0;
  std::vector<uint8_t>& out_;
};

}  // namespace

bool SkipSubBlocks(const unsigned char* data, size_t size, size_t position, size_t& next) {
  while (position < size) {
    const size_t length = data[position++];
    if (length == 0) {
      next = position;
      return true;
    }
    if (length > size - position) break;
    position += length;
  }
  next = size;
  return false;
}

LzwResult DecodeLzw(const unsigned char* data, size_t size, size_t position, uint32_t minCodeSize,
                    std::vector<uint8_t>& out) {
  LzwResult result;
  if (minCodeSize < 1 || minCodeSize > 8) {
    result.end = LzwEnd::kBroken;
    SkipSubBlocks(data, size, position, result.next);
    return result;
  }
  Decoder decoder(minCodeSize, out);
  SubBlockBytes bytes(data, size, position);
  uint32_t bits = 0;
  uint32_t held = 0;
  auto finish = [&](LzwEnd end, size_t next) {
    result.end = end;
    result.written = std::min(decoder.Written(), out.size());
    result.next = next;
    return result;
  };
  for (;;) {
    while (held < decoder.CodeBits()) {
      uint8_t byte = 0;
      const int got = bytes.Next(byte);
      if (got < 0) return finish(LzwEnd::kTruncated, size);
      if (got == 0) return finish(LzwEnd::kBlocksEnded, bytes.Position());
      bits |= uint32_t{byte} << held;
      held += 8;
    }
    const uint32_t code = bits & ((1u << decoder.CodeBits()) - 1);
    bits >>= decoder.CodeBits();
    held -= decoder.CodeBits();
    if (code == decoder.Clear()) {
      decoder.Reset();
    } else if (code == decoder.Clear() + 1) {
      size_t next = size;
      const bool whole = bytes.SkipRest(next);
      return finish(whole ? LzwEnd::kEndCode : LzwEnd::kTruncated, next);
    } else if (!decoder.Take(code)) {
      size_t next = size;
      bytes.SkipRest(next);
      return finish(LzwEnd::kBroken, next);
    }
  }
}

}  // namespace VL3D
