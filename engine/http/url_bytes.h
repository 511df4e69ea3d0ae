// URLs as scripts and callers build them may hold bytes a request line
// cannot carry: a space, control bytes, GBK text. Those are sent
// percent-encoded; every other byte, a '%' that already starts an escape
// included, is sent as given.
#pragma once
#include <string>
#include <string_view>

namespace VL3D::HTTP {

// Space, bytes below 0x20, 0x7F and bytes of 0x80 and above become '%' and
// two upper-case hexadecimal digits; the rest is unchanged.
std::string PercentEncodeUrlBytes(std::string_view url);

}  // namespace VL3D::HTTP
