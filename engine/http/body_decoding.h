// Content codings of HTTP bodies. "gzip" goes through zlib's gzip wrapper, so
// header options (file name, extra field, comment) are honoured and the CRC
// and length trailer are checked; "deflate" is tried zlib-wrapped first, as
// the standard says, then raw, as some servers send it. A body that does not
// decode completely is refused rather than passed on still compressed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace VL3D::HTTP {

enum class ContentCoding { kIdentity, kGzip, kDeflate };

// "gzip" or "deflate" in any letter case; anything else leaves the body alone.
ContentCoding ClassifyContentEncoding(std::string_view headerValue);

// Replaces body with its decoded form. E_FAIL when the data is damaged or
// truncated, or decodes to more than maxBytes; body is then left untouched.
// An empty body stays empty.
HRESULT DecodeBody(ContentCoding coding, std::string& body, size_t maxBytes);

}  // namespace VL3D::HTTP
