// Compressed bodies for the stand-in server, built with zlib: gzip with or
// without the optional file name, deflate with or without the zlib wrapper.
#pragma once
#include <string>
#include <string_view>

namespace standin {

// One gzip member; with a non-empty fileName the header carries FNAME.
std::string GzipBytes(std::string_view data, std::string_view fileName = {});

// zlib-wrapped (RFC 1950) or raw (RFC 1951) deflate data.
std::string DeflateBytes(std::string_view data, bool zlibWrapped);

}  // namespace standin
