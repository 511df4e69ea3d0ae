// One blocking HTTP exchange over libcurl, shaped like what the engine's HTTP
// client needs from the system's internet library: our own request header
// lines sent exactly as given, the body left exactly as the server sent it
// (curl never decodes a content encoding here), the status, content type and
// content encoding of the final answer after redirects, and a way out:
// connect, stall and whole-exchange time-outs and a cancel flag polled at
// least every 100 ms.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace platform::http {

inline constexpr int kDefaultConnectTimeoutMs = 15'000;
inline constexpr int kDefaultStallTimeoutMs = 60'000;
// Bodies above this size fail the transfer instead of being cut; an answer
// that announces a larger body fails before any of it is read.
inline constexpr size_t kDefaultMaxBodyBytes = size_t{512} << 20;

struct TransferRequest {
  std::string url;  // http:// or https:// only
  bool post = false;
  std::string postBody;
  // Extra header lines without CR LF, sent as written ("Accept-Language:zh-cn").
  std::vector<std::string> headerLines;
  std::string userAgent;
  int connectTimeoutMs = kDefaultConnectTimeoutMs;
  // The transfer fails when fewer than lowSpeedBytesPerSecond arrive a
  // second, on average, for this long (by default: when nothing arrives).
  int stallTimeoutMs = kDefaultStallTimeoutMs;
  uint32_t lowSpeedBytesPerSecond = 1;
  // Whole-exchange limit; 0 means none (large downloads may take minutes).
  int totalTimeoutMs = 0;
  // Above 0 the whole-exchange limit grows by a second for every this many
  // body bytes the answer announces (at most maxBodyBytes count), so a
  // slow link that keeps to this rate finishes however large the file.
  uint32_t totalGrowthBytesPerSecond = 0;
  size_t maxBodyBytes = kDefaultMaxBodyBytes;
  // Non-zero ends the transfer promptly with E_ABORT. May be null.
  const std::atomic<int32_t>* cancel = nullptr;
  // Called on the transfer's thread now and then while it runs (at least
  // once a second): body bytes so far and the announced total (0 when
  // unknown). May be empty.
  std::function<void(uint64_t received, uint64_t total)> progress;
};

// Which of its bounds stopped a transfer.
enum class TransferStop {
  kNone,      // none did: the answer arrived, or the transfer failed otherwise
  kTooSlow,   // under the low-speed rate for the stall time
  kTimedOut,  // the connection, or the whole exchange, took too long
  kTooLarge,  // the body announced, or the body so far, is above maxBodyBytes
};

struct TransferResult {
  HRESULT result = E_FAIL;          // S_OK when a complete answer arrived, whatever its status
  int32_t status = 0;               // 0 when no status line could be read
  std::string contentType;          // at most 255 characters
  std::string contentEncoding;      // at most 127 characters
  std::vector<std::string> chunks;  // the body as it arrived
  size_t bodyBytes = 0;
  bool bodyTooLong = false;
  // Why the exchange failed when result is a failure: curl's reason, and
  // the address it failed at when a redirect led elsewhere.
  std::string error;
  TransferStop stop = TransferStop::kNone;

  // The chunks joined into one buffer.
  std::string JoinBody() const;
};

TransferResult Transfer(const TransferRequest& request);

}  // namespace platform::http
