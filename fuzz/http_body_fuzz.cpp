// HTTP body decoding: content codings, then the UTF-8 page conversion.
// The first byte picks the coding and whether the content type says UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/http/body_decoding.h"
#include "engine/http/page_charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using VL3D::HTTP::ContentCoding;
  const ContentCoding codings[] = {ContentCoding::kIdentity, ContentCoding::kGzip, ContentCoding::kDeflate};
  const ContentCoding coding = codings[data[0] % 3];
  const char* contentType = (data[0] & 0x80) != 0 ? "text/html; charset=utf-8" : "text/html";
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  if (Succeeded(VL3D::HTTP::DecodeBody(coding, body, 1 << 20))) {
    VL3D::HTTP::ConvertUtf8PageToAnsi(contentType, body);
  }
  return 0;
}
