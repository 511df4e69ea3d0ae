// The HTTP request record: what to fetch or post, and, once a worker has run
// it, the answer. A requester fills it on the game thread and queues it; from
// state 1 the record belongs to the worker until the worker stores 2 or 3
// (release), which the game thread reads each frame (acquire) before it
// touches anything else in the record.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VL3D::HTTP {

enum HttpRequestKind : int32_t {
  kHttpGetUrl = 0,       // GET of url
  kHttpGetHostPath = 1,  // GET of "http://" host path
  kHttpFormPost = 2,     // form POST of the text parts to host and path
  kHttpMultipartPost = 3,
  kHttpGetUrlAlt = 4,  // GET of url, as kind 0
};

enum HttpRequestState : int32_t {
  kHttpIdle = 0,
  kHttpQueued = 1,
  kHttpDone = 2,
  kHttpFailed = 3,
};

inline constexpr size_t kMaxUrlChars = 1023;
inline constexpr size_t kMaxHostChars = 255;
inline constexpr size_t kMaxPartNameChars = 63;
// File parts need at least this many characters of path.
inline constexpr size_t kMinFilePathChars = 8;

// A text field (value set) or a file (filePath set).
struct HttpFormPart {
  std::string name;  // at most kMaxPartNameChars
  std::optional<std::string> value;
  std::optional<std::string> filePath;
};

using HttpFormParts = std::vector<HttpFormPart>;

struct HttpRequest {
  std::string url;   // full URL (kinds 0, 4) or path (kinds 1 to 3)
  std::string host;  // kinds 1 to 3; may carry ":port"
  int32_t kind = kHttpGetHostPath;
  std::string response;  // empty when there is none
  HttpFormParts formParts;
  std::atomic<int32_t> state{kHttpIdle};
  int32_t httpStatus = 0;  // of the last run; 0 when none was read
  uint32_t requestId = 0;  // the requester's own number
};

// Empty url and host, kind 1, no response, no parts, state 0, status 0.
void HttpRequestInit(HttpRequest& request);
// Copies with truncation; a null text changes nothing.
void HttpRequestSetUrl(HttpRequest& request, const char* url);
void HttpRequestSetHost(HttpRequest& request, const char* host);

// Appends a text field; 1 when stored, 0 when it could not be (null name).
int HttpFormPartsAddField(HttpFormParts& parts, const char* name, const char* value);
// Appends a file part; 0 for a null name or a path shorter than kMinFilePathChars.
int HttpFormPartsAddFile(HttpFormParts& parts, const char* name, const char* path);
void HttpFormPartsFree(HttpFormParts& parts);

}  // namespace VL3D::HTTP
