// Case-insensitive equality of GBK texts: A-Z fold in single-byte
// characters only; both bytes of a double-byte character (lead 0x81-0xFE)
// compare exactly, so a trail byte in the ASCII letter range is not folded.
#pragma once
#include <string_view>

namespace VL3D {

bool GbkEqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace VL3D
