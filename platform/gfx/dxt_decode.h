// Decodes block-compressed (DXT1/3/5) levels into 0xAARRGGBB pixels, for
// devices without compressed textures and for callers that ask a file's
// compressed levels for an uncompressed format.
#pragma once
#include <cstdint>
#include <vector>

namespace platform::gfx {

// Decodes a level of width x height pixels whose blocks are rows `pitch`
// bytes apart (blocks holds LevelRows(format, height) such rows). The
// result has width x height pixels, rows from the top.
std::vector<uint32_t> DecodeBlockLevel(uint32_t format, uint32_t width, uint32_t height,
                                       const unsigned char* blocks, uint32_t pitch);

}  // namespace platform::gfx
