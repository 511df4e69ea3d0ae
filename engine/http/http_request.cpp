/*
 * Resets request records and builds form-part lists, copying the caller's C strings with length
 * limits. Names, URLs and hosts are truncated, while field values and file paths are copied whole.
 */
#include "engine/http/http_request.h"

#include <cstring>
#include <new>

namespace VL3D::HTTP {
namespace {

std::string Truncated(const char* text, size_t maxChars) {
  // Uses strnlen, so at most maxChars bytes are read; "abcdef" with a limit of 3 gives "abc".
  return std::string(text, strnlen(text, maxChars));
}

}  // namespace

void HttpRequestInit(HttpRequest& request) {
  request.url.clear();
  request.host.clear();
  request.kind = kHttpGetHostPath;
  request.response.clear();
  request.formParts.clear();
  request.state.store(kHttpIdle, std::memory_order_release);
  request.httpStatus = 0;
}

void HttpRequestSetUrl(HttpRequest& request, const char* url) {
  // A null URL leaves the previous one in place.
  if (url != nullptr) request.url = Truncated(url, kMaxUrlChars);
}

void HttpRequestSetHost(HttpRequest& request, const char* host) {
  if (host != nullptr) request.host = Truncated(host, kMaxHostChars);
}

int HttpFormPartsAddField(HttpFormParts& parts, const char* name, const char* value) {
  if (name == nullptr) return 0;
  try {
    parts.push_back(
        HttpFormPart{Truncated(name, kMaxPartNameChars), std::string(value ? value : ""), std::nullopt});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int HttpFormPartsAddFile(HttpFormParts& parts, const char* name, const char* path) {
  // "a/b.png" has 7 characters and is refused; "ab/c.png" has 8 and is accepted.
  if (name == nullptr || path == nullptr || strlen(path) < kMinFilePathChars) return 0;
  try {
    parts.push_back(HttpFormPart{Truncated(name, kMaxPartNameChars), std::nullopt, std::string(path)});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void HttpFormPartsFree(HttpFormParts& parts) {
  // Swapping with an empty vector releases the capacity, which clear would keep.
  HttpFormParts().swap(parts);
}

}  // namespace VL3D::HTTP
