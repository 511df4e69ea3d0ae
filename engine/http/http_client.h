// The three blocking HTTP operations of the engine. They run on a worker
// thread (an HTTP worker running a request record, or a download worker of
// its own) and never on the game thread.
//
// Success is an answer whose body arrived whole and decoded, whatever its
// status, except 401, 403, 404, 500 and 504, which fail; every failure (a
// cancel included) returns E_FAIL with an empty body. The status is reported
// in every case: the server's code when one was read, else 0. Callers that
// keep a body as a file accept only the status they expect.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/http/http_request.h"
#include "platform/core/result.h"
#include "platform/http/transfer.h"

namespace VL3D::HTTP {

struct HttpCallOptions {
  // A non-zero value ends the call promptly (checked at least every 100 ms).
  // Workers pass their stop flag. May be null.
  const std::atomic<int32_t>* cancel = nullptr;
  int connectTimeoutMs = platform::http::kDefaultConnectTimeoutMs;
  int stallTimeoutMs = platform::http::kDefaultStallTimeoutMs;
  // Fewer bytes a second than this, on average over stallTimeoutMs, fail the call.
  uint32_t lowSpeedBytesPerSecond = 1;
  // The whole exchange's limit; 0 means none. Above 0 it grows by a second
  // for every totalGrowthBytesPerSecond bytes the answer announces, when
  // that is set (see TransferRequest).
  int totalTimeoutMs = 0;
  uint32_t totalGrowthBytesPerSecond = 0;
  // Bodies (as received and after decoding) above this size fail the call.
  size_t maxBodyBytes = platform::http::kDefaultMaxBodyBytes;
  // The GET converts UTF-8 pages to the ANSI code page. Downloads of files
  // whose bytes must stay as served (packages, checked by digest) turn it off.
  bool convertUtf8Pages = true;
  // Told how far the body has come (see TransferRequest::progress). May be empty.
  std::function<void(uint64_t received, uint64_t total)> progress;
  // When set, receives why the exchange itself failed (no whole answer
  // arrived: refused connection, failed TLS handshake, time-out...), else
  // is emptied. A refused status leaves it empty: the status says it.
  std::string* transferError = nullptr;
  // When set, receives which bound stopped the exchange (too slow, or too
  // long), else kNone.
  platform::http::TransferStop* stop = nullptr;
};

// GET of a full http:// or https:// URL. With allowCache false the request
// asks every cache on the way for a fresh answer. Compressed bodies are
// decoded; UTF-8 pages are converted to the ANSI code page.
HRESULT HttpGetToMemory(const char* url, std::string& body, int32_t& status, bool allowCache,
                        const HttpCallOptions& options = {});

// Form POST of the text parts to "http://" host path (host may carry ":port").
HRESULT HttpPostForm(const char* host, const char* path, const HttpFormParts& parts, std::string& body,
                     int32_t& status, const HttpCallOptions& options = {});

// Multipart POST of the text and image parts to host and path. Fails without
// a request when the file of an image part cannot be read.
HRESULT HttpPostMultipart(const char* host, const char* path, const HttpFormParts& parts, std::string& body,
                          int32_t& status, const HttpCallOptions& options = {});

// A host name, IPv4 address or bracketed IPv6 address, with an optional
// ":port"; nothing that would change the meaning of the URL built around it.
bool IsPlainHost(const char* host);

// "http://" host path, the path given a leading '/' when it lacks one so
// that it can never run on into the host name.
std::string HostPathUrl(const char* host, const char* path);

}  // namespace VL3D::HTTP
