/*
 * Writes GIF89a files for the tests. Build emits the signature, the screen descriptor and the
 * optional global table, then the body that Image, Comment and Raw appended in call order, then
 * the trailer when asked. Image LZW-codes its indexes through EncodeLzw and BitWriter, first
 * reordering the rows with InterlaceRows when the image is interlaced.
 */
#include "tests/engine/gfx/gif/gif_builder.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace gif_test {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Table size bits (0..7) for a table of at least count entries.
uint32_t TableBits(size_t count) {
  // Finds the smallest bits for which 2 << bits is at least count, capped at 7. Counts 0 to 2 give
  // 0 (two entries), 3 gives 1 (four entries), and 200 gives 7 (256 entries).
  uint32_t bits = 0;
  while ((size_t{2} << bits) < count && bits < 7) ++bits;
  return bits;
}

void PutTable(std::vector<uint8_t>& out, const std::vector<uint32_t>& colours) {
  const size_t entries = size_t{2} << TableBits(colours.size());
  for (size_t i = 0; i < entries; ++i) {
    const uint32_t c = i < colours.size() ? colours[i] : 0;
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
}

// Packs codes least significant bit first. After each Put fewer than 8 bits remain, so the 64-bit
// buffer has room for any 12-bit code.
class BitWriter {
 public:
  void Put(uint32_t code, uint32_t bits) {
    buffer_ |= uint64_t{code} << held_;
    held_ += bits;
    while (held_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(buffer_));
      buffer_ >>= 8;
      held_ -= 8;
    }
  }
  // Flushes the partial byte, then splits the bytes into blocks of at most 255, each led by its
  // length, and ends with a zero block. For example, 300 bytes become blocks of 255 and 45, then
  // 0.
  std::vector<uint8_t> SubBlocks() {
    if (held_ > 0) bytes_.push_back(static_cast<uint8_t>(buffer_));
    std::vector<uint8_t> out;
    for (size_t at = 0; at < bytes_.size(); at += 255) {
      const size_t length = std::min<size_t>(255, bytes_.size() - at);
      out.push_back(static_cast<uint8_t>(length));
      out.insert(out.end(), bytes_.begin() + at, bytes_.begin() + at + length);
    }
    out.push_back(0);
    return out;
  }

 private:
  uint64_t buffer_ = 0;
  uint32_t held_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> EncodeLzw(const std::vector<uint8_t>& indexes, uint32_t minCodeSize) {
  // With minCodeSize 2, clear is 4, end is 5, new strings start at 6, and codes start 3 bits wide.
  const uint32_t clear = 1u << minCodeSize;
  BitWriter writer;
  std::unordered_map<uint32_t, uint32_t> strings;  // (prefix code << 8 | index) -> code
  uint32_t next = 0;
  // The code width as the decoder will have it: it adds a string for every
  // code but the first after a clear.
  uint32_t bits = 0;
  uint32_t decoderNext = 0;
  bool first = true;
  auto reset = [&] {
    strings.clear();
    next = clear + 2;
    bits = minCodeSize + 1;
    decoderNext = clear + 2;
    first = true;
  };
  auto emit = [&](uint32_t code) {
    writer.Put(code, bits);
    // A decoder adds a string only once it has a previous code, so the width follows decoderNext
    // rather than next. At 3 bits, the third code after a clear moves decoderNext from 7 to 8, and
    // the codes after it are 4 bits wide.
    if (!first && decoderNext < 4096) {
      ++decoderNext;
      if (decoderNext == (1u << bits) && bits < 12) ++bits;
    }
    first = false;
  };
  reset();
  writer.Put(clear, bits);
  if (!indexes.empty()) {
    uint32_t current = indexes[0];
    for (size_t i = 1; i < indexes.size(); ++i) {
      const uint32_t key = current << 8 | indexes[i];
      auto found = strings.find(key);
      if (found != strings.end()) {
        current = found->second;
        continue;
      }
      emit(current);
      if (next < 4096) {
        strings[key] = next++;
      } else {
        // With the table full, a clear goes out at the current width and the table restarts
        // without the string that did not fit.
        writer.Put(clear, bits);
        reset();
      }
      current = indexes[i];
    }
    emit(current);
  }
  writer.Put(clear + 1, bits);
  return writer.SubBlocks();
}

std::vector<uint8_t> InterlaceRows(const std::vector<uint8_t>& indexes, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  out.reserve(indexes.size());
  // The passes store rows 0, 8, 16 and on; then 4, 12 and on; then 2, 6 and on; then the odd rows.
  // A height of 5 gives rows 0, 4, 2, 1, 3.
  static constexpr uint32_t kStart[4] = {0, 4, 2, 1};
  static constexpr uint32_t kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (uint32_t row = kStart[pass]; row < height; row += kStep[pass]) {
      out.insert(out.end(), indexes.begin() + size_t{row} * width, indexes.begin() + size_t{row + 1} * width);
    }
  }
  return out;
}

GifBuilder& GifBuilder::GlobalTable(std::vector<uint32_t> colours, uint8_t background) {
  global_ = std::move(colours);
  background_ = background;
  return *this;
}

GifBuilder& GifBuilder::Image(const GifImage& image) {
  if (image.hasControl) {
    body_.insert(body_.end(), {0x21, 0xF9, 4});
    body_.push_back(static_cast<uint8_t>((image.disposal & 7) << 2 | (image.transparent ? 1 : 0)));
    Put16(body_, image.delay);
    body_.push_back(image.transparentIndex);
    body_.push_back(0);
  }
  body_.push_back(0x2C);
  Put16(body_, image.left);
  Put16(body_, image.top);
  Put16(body_, image.width);
  Put16(body_, image.height);
  uint8_t packed = image.interlaced ? 0x40 : 0;
  if (!image.localTable.empty()) packed |= 0x80 | TableBits(image.localTable.size());
  body_.push_back(packed);
  if (!image.localTable.empty()) PutTable(body_, image.localTable);
  uint32_t minCodeSize = image.minCodeSize;
  if (minCodeSize == 0) {
    uint8_t largest = 0;
    for (uint8_t index : image.indexes) largest = std::max(largest, index);
    // Takes the smallest size above the largest index, at least 2: a largest index of 4 gives 3,
    // and 200 gives 8.
    minCodeSize = 2;
    while ((1u << minCodeSize) <= largest) ++minCodeSize;
  }
  body_.push_back(static_cast<uint8_t>(minCodeSize));
  const std::vector<uint8_t> stored =
      image.interlaced ? InterlaceRows(image.indexes, image.width, image.height) : image.indexes;
  // The header byte keeps the requested size even above 8, while the data is coded with at most 8,
  // so a test can write a code size the decoder must refuse.
  const std::vector<uint8_t> data = EncodeLzw(stored, std::min(minCodeSize, 8u));
  body_.insert(body_.end(), data.begin(), data.end());
  return *this;
}

GifBuilder& GifBuilder::Comment(const std::vector<uint8_t>& text) {
  body_.insert(body_.end(), {0x21, 0xFE});
  for (size_t at = 0; at < text.size(); at += 255) {
    const size_t length = std::min<size_t>(255, text.size() - at);
    body_.push_back(static_cast<uint8_t>(length));
    body_.insert(body_.end(), text.begin() + at, text.begin() + at + length);
  }
  body_.push_back(0);
  return *this;
}

GifBuilder& GifBuilder::Raw(const std::vector<uint8_t>& bytes) {
  body_.insert(body_.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<uint8_t> GifBuilder::Build(bool trailer) const {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, width_);
  Put16(out, height_);
  // 0x80 flags the global table and 0x70 sets every colour resolution bit; without a table the
  // byte is 0.
  out.push_back(global_.empty() ? 0 : static_cast<uint8_t>(0x80 | 0x70 | TableBits(global_.size())));
  out.push_back(background_);
  out.push_back(0);
  if (!global_.empty()) PutTable(out, global_);
  out.insert(out.end(), body_.begin(), body_.end());
  if (trailer) out.push_back(0x3B);
  return out;
}

}  // namespace gif_test
