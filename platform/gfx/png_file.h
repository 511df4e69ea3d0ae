// Writes a read-back image as a PNG file (screenshots, and tests that look at
// what the device drew).
#pragma once
#include <string>

#include "platform/gfx/types.h"

namespace platform::gfx {

// E_INVALIDARG for an empty image, E_FAIL when the file cannot be written.
HRESULT WritePngFile(const Image& image, const std::string& path);

}  // namespace platform::gfx
