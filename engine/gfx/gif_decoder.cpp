#include "engine/gfx/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/gfx/gif_lzw.h"

namespace VL3D {

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kImageDescriptorSize = 9;
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2C;
constexpr uint8_t kGraphicControl = 0xF9;
constexpr uint32_t kDisposalBackground = 2;
constexpr uint32_t kDisposalPrevious = 3;
constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t ReadU16(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}

struct ColourTable {
  const unsigned char* rgb = nullptr;
  uint32_t entries = 0;

  bool Has(uint32_t index) const { return index < entries; }
  uint32_t Opaque(uint32_t index) const {
    const unsigned char* c = rgb + size_t{index} * 3;
    return kOpaque | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  }
};

// What a graphic control extension says about the image after it.
struct Control {
  uint32_t disposal = 1;
  bool transparent = false;
  uint32_t transparentIndex = 0;
  uint32_t delay = 0;
};

struct ImageRect {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The row of the k-th row stored by an interlaced image of the given height:
// every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
uint32_t InterlacedRow(uint32_t k, uint32_t height) {
  const uint32_t first = (height + 7) / 8;
  if (k < first) return k * 8;
  k -= first;
  const uint32_t second = (height + 3) / 8;
  if (k < second) return 4 + k * 8;
  k -= second;
  const uint32_t third = (height + 1) / 4;
  if (k < third) return 2 + k * 4;
  k -= third;
  return 1 + k * 2;
}

class GifReader {
 public:
  GifReader(const unsigned char* data, size_t size, const GifLimits& limits, std::vector<GifFrame>& frames)
      : data_(data), size_(size), limits_(limits), frames_(frames) {}

  HRESULT Run() {
    if (!ReadGifScreenSize(data_, size_, width_, height_)) return E_FAIL;
    if (width_ > limits_.maxEdge || height_ > limits_.maxEdge) {
      bound_ = GifBound::kEdge;
      return E_FAIL;
    }
    const uint8_t packed = data_[10];
    background_ = data_[11];
    position_ = kHeaderSize;
    if (packed & 0x80) {
      global_.entries = 2u << (packed & 7);
      if (size_ - kHeaderSize < size_t{global_.entries} * 3) return E_FAIL;
      global_.rgb = data_ + kHeaderSize;
      position_ += size_t{global_.entries} * 3;
    }
    if (position_ >= size_) return E_FAIL;
    while (position_ < size_) {
      const uint8_t block = data_[position_++];
      if (block == 0) continue;
      bool more = false;
      if (block == kExtension) {
        more = ReadExtension();
      } else if (block == kImage) {
        HRESULT hr = ReadImage(more);
        if (Failed(hr)) return hr;
      }
      if (!more) break;  // the trailer, an unknown block, or data that ends here
    }
    return S_OK;
  }

  GifBound Bound() const { return bound_; }

 private:
  bool ReadExtension() {
    if (position_ >= size_) return false;
    const uint8_t label = data_[position_++];
    if (label == kGraphicControl && position_ < size_ && data_[position_] >= 4 && size_ - position_ > 4) {
      const unsigned char* body = data_ + position_ + 1;
      control_.disposal = (body[0] >> 2) & 7;
      control_.transparent = (body[0] & 1) != 0;
      control_.delay = ReadU16(body + 1);
      control_.transparentIndex = body[3];
    }
    return SkipSubBlocks(data_, size_, position_, position_);
  }

  // more is set when the data goes on after the image.
  HRESULT ReadImage(bool& more) {
    more = false;
    if (size_ - position_ < kImageDescriptorSize) return S_OK;
    const unsigned char* d = data_ + position_;
    const ImageRect rect{ReadU16(d), ReadU16(d + 2), ReadU16(d + 4), ReadU16(d + 6)};
    const uint8_t packed = d[8];
    position_ += kImageDescriptorSize;
    ColourTable table = global_;
    if (packed & 0x80) {
      table.entries = 2u << (packed & 7);
      if (size_ - position_ < size_t{table.entries} * 3) return S_OK;
      table.rgb = data_ + position_;
      position_ += size_t{table.entries} * 3;
    }
    if (position_ >= size_) return S_OK;
    const uint32_t minCodeSize = data_[position_++];

    const bool inside =
        uint64_t{rect.left} + rect.width <= width_ && uint64_t{rect.top} + rect.height <= height_;
    // An image outside the screen is still decoded (a broken one ends the
    // picture), but none of its indexes are kept.
    std::vector<uint8_t> indexes(inside ? size_t{rect.width} * rect.height : 0);
    const LzwResult lzw = DecodeLzw(data_, size_, position_, minCodeSize, indexes);
    position_ = lzw.next;
    if (lzw.end == LzwEnd::kBroken || lzw.end == LzwEnd::kTruncated) return S_OK;
    const Control control = control_;
    control_ = Control{};
    if (!inside) {
      more = true;
      return S_OK;
    }
    // The frames made so far are kept; the rest of the picture is left out.
    const uint64_t canvasBytes = uint64_t{width_} * height_ * 4;
    if (frames_.size() >= limits_.maxFrames) {
      bound_ = GifBound::kFrames;
      return S_OK;
    }
    if ((frames_.size() + 1) * canvasBytes > limits_.maxDecodedBytes) {
      bound_ = GifBound::kBytes;
      return S_OK;
    }
    more = true;
    GifFrame frame;
    frame.width = width_;
    frame.height = height_;
    frame.delay = control.delay == 0 ? kGifDefaultDelay : control.delay;
    frame.pixels = PreparedCanvas();
    Paint(frame, rect, (packed & 0x40) != 0, table, control, indexes, lzw.written);
    frames_.push_back(std::move(frame));
    previous_ = control;
    previousRect_ = rect;
    return S_OK;
  }

  // The canvas the next image is painted on, from the frames before it and
  // the disposal of the last one.
  std::vector<uint32_t> PreparedCanvas() const {
    if (frames_.empty()) return std::vector<uint32_t>(size_t{width_} * height_, 0);
    if (previous_.disposal == kDisposalPrevious && frames_.size() >= 2)
      return frames_[frames_.size() - 2].pixels;
    std::vector<uint32_t> canvas = frames_.back().pixels;
    if (previous_.disposal == kDisposalBackground) {
      // Only the last image's rectangle goes back to the background.
      const bool hidden = previous_.transparent && previous_.transparentIndex == background_;
      const uint32_t fill = global_.Has(background_) && !hidden ? global_.Opaque(background_) : 0;
      for (uint32_t y = 0; y < previousRect_.height; ++y) {
        uint32_t* row = &canvas[size_t{previousRect_.top + y} * width_ + previousRect_.left];
        std::fill(row, row + previousRect_.width, fill);
      }
    }
    return canvas;
  }

  void Paint(GifFrame& frame, const ImageRect& rect, bool interlaced, const ColourTable& table,
             const Control& control, const std::vector<uint8_t>& indexes, size_t written) const {
    if (rect.width == 0) return;
    // Opaque colours of the whole index range; indexes the table lacks, and
    // the transparent one, are marked to keep the canvas.
    constexpr uint32_t kKeep = 0;
    uint32_t colours[256];
    for (uint32_t index = 0; index < 256; ++index)
      colours[index] = table.Has(index) ? table.Opaque(index) : kKeep;
    if (control.transparent) colours[control.transparentIndex & 0xFF] = kKeep;
    const size_t rows = written / rect.width + (written % rect.width != 0 ? 1 : 0);
    for (size_t stored = 0; stored < rows; ++stored) {
      const auto row =
          static_cast<uint32_t>(interlaced ? InterlacedRow(uint32_t(stored), rect.height) : stored);
      const uint8_t* source = indexes.data() + stored * rect.width;
      const size_t count = std::min<size_t>(rect.width, written - stored * rect.width);
      uint32_t* out = &frame.pixels[size_t{rect.top + row} * width_ + rect.left];
      for (size_t x = 0; x < count; ++x) {
        const uint32_t colour = colours[source[x]];
        if (colour != kKeep) out[x] = colour;
      }
    }
  }

  const unsigned char* data_;
  size_t size_;
  const GifLimits& limits_;
  std::vector<GifFrame>& frames_;
  size_t position_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t background_ = 0;
  ColourTable global_;
  // Read since the last image, for the next one.
  Control control_;
  // Of the last image made into a frame.
  Control previous_;
  ImageRect previousRect_;
  GifBound bound_ = GifBound::kNone;
};

}  // namespace

bool ReadGifScreenSize(const unsigned char* data, size_t size, uint32_t& width, uint32_t& height) {
  if (data == nullptr || size < kHeaderSize ||
      (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
    return false;
  }
  width = ReadU16(data + 6);
  height = ReadU16(data + 8);
  return true;
}

HRESULT DecodeGif(const unsigned char* data, size_t size, std::vector<GifFrame>& frames,
                  const GifLimits& limits, GifBound* bound) {
  frames.clear();
  GifReader reader(data, size, limits, frames);
  HRESULT hr = S_OK;
  try {
    hr = reader.Run();
  } catch (const std::bad_alloc&) {
    // A canvas that cannot be had ends the picture; every frame appended
    // before it is whole.
    hr = S_OK;
  }
  if (Failed(hr)) frames.clear();
  if (bound != nullptr) *bound = reader.Bound();
  return hr;
}

}  // namespace VL3D
