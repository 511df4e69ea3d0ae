// The LZW coding of GIF image data: codes of 3 to 12 bits packed into data
// sub-blocks (a length byte, then that many bytes; a zero length ends the
// chain). Decodes colour indexes into a buffer; indexes beyond its end are
// dropped, at a constant cost per code, so hostile data can make the decoder
// neither write out of bounds nor spin on long strings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace VL3D {

enum class LzwEnd {
  // The end code was read; the rest of the sub-blocks were skipped.
  kEndCode,
  // The sub-blocks ended before an end code.
  kBlocksEnded,
  // A code that names no string yet, or a minimum code size outside 1 to 8.
  kBroken,
  // A sub-block runs past the data.
  kTruncated,
};

struct LzwResult {
  LzwEnd end = LzwEnd::kBroken;
  // Indexes written to the buffer.
  size_t written = 0;
  // Where the data continues: after the chain's terminator, or the end of
  // the data.
  size_t next = 0;
};

// Decodes the sub-blocks starting at data[position] (the first length byte;
// the minimum code size byte has been read) into out, whose size is the
// number of indexes wanted.
LzwResult DecodeLzw(const unsigned char* data, size_t size, size_t position, uint32_t minCodeSize,
                    std::vector<uint8_t>& out);

// Skips a chain of sub-blocks from data[position]; false when one runs past
// the data. next receives the position after the terminator.
bool SkipSubBlocks(const unsigned char* data, size_t size, size_t position, size_t& next);

}  // namespace VL3D
