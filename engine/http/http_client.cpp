/*
 * Builds platform transfer requests for one GET and two POST forms from shared caller options,
 * runs them, and turns each answer into a decoded body. Every public call clears its outputs first
 * and checks its inputs, then builds the request with BaseRequest and hands it to Exchange.
 * Exchange records the status, error text and stop reason before it decides success, so a caller
 * sees them even when the call fails. The POSTs go through Post, which checks the host and builds
 * the URL. Only the GET keeps the content type, which it needs to convert UTF-8 pages after
 * decoding.
 */
#include "engine/http/http_client.h"

#include <string_view>
#include <utility>

#include "engine/http/body_decoding.h"
#include "engine/http/form_body.h"
#include "engine/http/page_charset.h"
#include "engine/http/url_bytes.h"
#include "engine/http/user_agent.h"

namespace VL3D::HTTP {
namespace {

namespace net = platform::http;

constexpr char kAcceptEncodingLine[] = "Accept-Encoding:gzip,deflate";
constexpr char kAcceptLanguageLine[] = "Accept-Language:zh-cn";
constexpr char kFormContentTypeLine[] = "Content-Type: application/x-www-form-urlencoded";
constexpr char kMultipartContentTypeLine[] =
    "Content-Type: multipart/form-data; boundary=---------------------------240841995418756";

net::TransferRequest BaseRequest(std::string_view url, const HttpCallOptions& options) {
  net::TransferRequest request;
  // The URL is percent-encoded here; for a POST it is first assembled from host and path by
  // HostPathUrl.
  request.url = PercentEncodeUrlBytes(url);
  request.userAgent = HttpGetUserAgent();
  request.connectTimeoutMs = options.connectTimeoutMs;
  request.stallTimeoutMs = options.stallTimeoutMs;
  request.lowSpeedBytesPerSecond = options.lowSpeedBytesPerSecond;
  request.totalTimeoutMs = options.totalTimeoutMs;
  request.totalGrowthBytesPerSecond = options.totalGrowthBytesPerSecond;
  request.maxBodyBytes = options.maxBodyBytes;
  // The caller's cancel flag and progress callback go into the request, so a worker's stop flag is
  // seen during the transfer itself.
  request.cancel = options.cancel;
  request.progress = options.progress;
  return request;
}

// The answers that fail a call; any other status comes back with its body
// (a script may read the text of a 409 or a 503). Callers that save a body
// as a file check the status themselves.
bool IsRefusedStatus(int32_t status) {
  return status == 401 || status == 403 || status == 404 || status == 500 || status == 504;
}

// Every call starts with nothing to report: no body, status or reasons.
void ClearOutputs(std::string& body, int32_t& status, const HttpCallOptions& options) {
  body.clear();
  status = 0;
  // Results left from an earlier call are cleared even when validation later refuses the call
  // before any request is made.
  if (options.transferError != nullptr) options.transferError->clear();
  if (options.stop != nullptr) *options.stop = net::TransferStop::kNone;
}

// Runs the exchange and turns its answer into a decoded body. Shared by the
// GET and both POSTs; the GET converts the page's code page afterwards.
HRESULT Exchange(const net::TransferRequest& request, std::string& body, int32_t& status,
                 std::string* contentType, const HttpCallOptions& options) {
  body.clear();
  net::TransferResult answer = net::Transfer(request);
  status = answer.status;
  // Error text is stored only when the transfer itself failed; an answer with a refused status
  // still clears it.
  if (options.transferError != nullptr) *options.transferError = Failed(answer.result) ? answer.error : "";
  if (options.stop != nullptr) *options.stop = answer.stop;
  if (Failed(answer.result)) return E_FAIL;
  // The status is already stored, so a 404, for example, comes back as E_FAIL with status 404 and
  // an empty body.
  if (IsRefusedStatus(answer.status)) return E_FAIL;
  std::string received = answer.JoinBody();
  // The chunks are dropped once joined, so the received bytes are not held twice while decoding.
  answer.chunks.clear();
  // The decoded size is checked against the same maxBodyBytes; on a decode failure body stays
  // empty, because it is only assigned below.
  if (Failed(DecodeBody(ClassifyContentEncoding(answer.contentEncoding), received, options.maxBodyBytes)))
    return E_FAIL;
  if (contentType != nullptr) *contentType = std::move(answer.contentType);
  body = std::move(received);
  return S_OK;
}

// Allows letters, digits, '.', '-', '_', ':' and brackets, which covers names, IPv4, bracketed
// IPv6 and a port; '/', '@', '?' or a blank make the host unusable.
bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == ':' || c == '[' || c == ']';
}

HRESULT Post(const char* host, const char* path, std::string postBody, const char* contentTypeLine,
             std::string& body, int32_t& status, const HttpCallOptions& options) {
  ClearOutputs(body, status, options);
  // The null-path check must come first, because HostPathUrl reads path[0].
  if (!IsPlainHost(host) || path == nullptr) return E_FAIL;
  net::TransferRequest request = BaseRequest(HostPathUrl(host, path), options);
  request.post = true;
  request.postBody = std::move(postBody);
  // The content-type line is the caller's: URL-encoded for HttpPostForm, multipart for
  // HttpPostMultipart.
  request.headerLines = {kAcceptEncodingLine, kAcceptLanguageLine, contentTypeLine};
  return Exchange(request, body, status, nullptr, options);
}

}  // namespace

bool IsPlainHost(const char* host) {
  if (host == nullptr || host[0] == '\0') return false;
  for (const char* c = host; *c != '\0'; ++c) {
    if (!IsHostChar(*c)) return false;
  }
  return true;
}

std::string HostPathUrl(const char* host, const char* path) {
  std::string url = "http://";
  url += host;
  if (path[0] != '/') url += '/';
  url += path;
  return url;
}

HRESULT HttpGetToMemory(const char* url, std::string& body, int32_t& status, bool allowCache,
                        const HttpCallOptions& options) {
  ClearOutputs(body, status, options);
  if (url == nullptr || url[0] == '\0') return E_FAIL;
  net::TransferRequest request = BaseRequest(url, options);
  // With allowCache true the GET sends no extra header lines.
  if (!allowCache) request.headerLines = {"Cache-Control: no-cache", "Pragma: no-cache"};
  std::string contentType;
  const HRESULT result = Exchange(request, body, status, &contentType, options);
  if (Failed(result)) return result;
  // Conversion runs after decoding, because the charset checks need the decompressed text.
  if (options.convertUtf8Pages) ConvertUtf8PageToAnsi(contentType, body);
  return S_OK;
}

HRESULT HttpPostForm(const char* host, const char* path, const HttpFormParts& parts, std::string& body,
                     int32_t& status, const HttpCallOptions& options) {
  return Post(host, path, BuildFormBody(parts), kFormContentTypeLine, body, status, options);
}

HRESULT HttpPostMultipart(const char* host, const char* path, const HttpFormParts& parts, std::string& body,
                          int32_t& status, const HttpCallOptions& options) {
  std::string postBody;
  // The body is built before Post runs, so this path must clear the outputs itself; no request
  // goes out.
  if (Failed(BuildMultipartBody(parts, postBody))) {
    ClearOutputs(body, status, options);
    return E_FAIL;
  }
  return Post(host, path, std::move(postBody), kMultipartContentTypeLine, body, status, options);
}

}  // namespace VL3D::HTTP
