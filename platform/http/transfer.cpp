/*
 * Runs one blocking HTTP exchange on a libcurl easy handle that is driven by a private multi
 * handle. Transfer builds the header list and an Exchange that ties the request to the result, and
 * Configure hands that Exchange to each of the three curl callbacks. Drive then loops until curl
 * finishes, the cancel flag is set or the whole-exchange deadline passes. Along the way OnHeader
 * refuses announced oversized bodies, OnBody collects and bounds the body, and OnProgress reports
 * progress and honours the cancel flag. Afterwards Transfer reads status and content type back
 * from curl, classifies any failure through StopOf and ErrorText, and frees the handle and the
 * list.
 */
#include "platform/http/transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "platform/http/answer_head.h"
#include "platform/http/transfer_deadline.h"

namespace platform::http {
namespace {

// Longer values are cut to these lengths rather than refused.
constexpr size_t kMaxContentTypeChars = 255;
constexpr size_t kMaxContentEncodingChars = 127;
constexpr int kCancelPollMs = 100;

void InitCurlOnce() {
  // curl_global_init must not run on two threads at once, so call_once guards it for every caller
  // of Transfer.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool CancelRequested(const std::atomic<int32_t>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_acquire) != 0;
}

// Lives on Transfer's stack for the whole exchange. Its address is given to curl as user data for
// all three callbacks, so it must outlive Drive.
struct Exchange {
  const TransferRequest* request = nullptr;
  TransferResult* result = nullptr;
  AnswerHead head;  // of the answer now arriving
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  TransferResult& result = *exchange->result;
  // Compares with the room left instead of adding, so bodyBytes + bytes cannot wrap. With
  // maxBodyBytes 100 and 90 bytes held, a 20-byte piece is above the 10 left and is refused.
  if (bytes > exchange->request->maxBodyBytes - std::min(result.bodyBytes, exchange->request->maxBodyBytes)) {
    result.bodyTooLong = true;
    return 0;  // ends the transfer with a write error
  }
  // Each piece is copied into its own string; JoinBody joins them later.
  result.chunks.emplace_back(data, bytes);
  result.bodyBytes += bytes;
  return bytes;
}

// Header lines of every answer pass here, redirects included; a status line
// starts a new answer, so only the final answer's encoding survives.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  std::string_view line(data, bytes);
  constexpr std::string_view kEncoding = "Content-Encoding:";
  // Each answer, including every redirect and 1xx answer, begins with a status line. Resetting the
  // encoding and the head here keeps only the last answer's values.
  if (StartsWithNoCase(line, "HTTP/")) {
    exchange->result->contentEncoding.clear();
    exchange->head = AnswerHead(line);
  } else if (TrimHeaderValue(line).empty()) {
    // The head has ended: a body above the bound is refused unread.
    if (exchange->head.AnnouncesMoreThan(exchange->request->maxBodyBytes)) {
      exchange->result->bodyTooLong = true;
      return 0;  // ends the transfer with a write error
    }
  } else if (StartsWithNoCase(line, kEncoding)) {
    std::string_view value = TrimHeaderValue(line.substr(kEncoding.size()));
    // A repeated Content-Encoding line replaces the earlier value rather than being appended to
    // it.
    exchange->result->contentEncoding.assign(value.substr(0, kMaxContentEncodingChars));
  } else {
    // Lines that begin with neither "HTTP/" nor Content-Encoding, blank lines aside, feed the
    // length, chunked and Location checks.
    exchange->head.NoteLine(line);
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* exchange = static_cast<Exchange*>(user);
  // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. Transfer maps that to
  // E_ABORT, just as it does when Drive sees the flag.
  if (CancelRequested(exchange->request->cancel)) return 1;
  if (exchange->request->progress && received > 0) {
    // curl reports an unknown total as 0, and any negative value is also reported as 0. Nothing is
    // reported before the first body byte arrives.
    exchange->request->progress(static_cast<uint64_t>(received),
                                static_cast<uint64_t>(total > 0 ? total : 0));
  }
  return 0;
}

// nullptr means either that there was nothing to send or that an append failed. Transfer tells the
// two apart by whether there were lines or a post.
curl_slist* BuildHeaderList(const TransferRequest& request) {
  curl_slist* list = nullptr;
  for (const std::string& line : request.headerLines) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown == nullptr) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = grown;
  }
  if (request.post) {
    // A body is sent at once; no waiting for "100 Continue".
    curl_slist* grown = curl_slist_append(list, "Expect:");
    if (grown == nullptr) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = grown;
  }
  return list;
}

void Configure(CURL* easy, const TransferRequest& request, Exchange& exchange, curl_slist* headers) {
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // Both the first URL and every redirect target are limited to http and https, so a Location
  // cannot lead curl into another protocol.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  // Keeps curl from using signals, which a blocking call on a worker thread cannot allow.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Loopback never goes through a proxy taken from the environment.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  // Bodies are decoded by the engine, never by curl.
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  if (!request.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  if (request.stallTimeoutMs > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT,
                     static_cast<long>(std::max<uint32_t>(request.lowSpeedBytesPerSecond, 1)));
    // curl's low-speed time is in whole seconds, so the stall limit is rounded up: 1500 ms becomes
    // 2 s. The rate is at least 1 byte a second, so by default only a full stall trips it.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>((request.stallTimeoutMs + 999) / 1000));
  }
  if (headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (request.post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
    // curl does not copy POSTFIELDS, so request.postBody must stay unchanged until the transfer
    // ends. It does, since the request is held by reference for all of Transfer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.postBody.data());
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange);
  // The progress callback runs only when progress meters are switched on, so OnProgress depends on
  // this line.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

// -1 while no length is known yet. TotalLimitMs treats that as "no growth".
int64_t AnnouncedBytes(CURL* easy) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
  return length;
}

// Drives the transfer with a poll interval short enough that a cancel, or
// the end of the whole-exchange limit, is seen within kCancelPollMs even
// while the server sends nothing. The limit is kept here, not by curl, as it
// may grow once the answer announces its size.
CURLcode Drive(CURL* easy, const TransferRequest& request, bool* pastDeadline) {
  const TransferDeadline deadline(request);
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
  CURLcode code = CURLE_OK;
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    curl_multi_cleanup(multi);
    return CURLE_OUT_OF_MEMORY;
  }
  for (;;) {
    int running = 0;
    // This step does the network work that is ready without blocking. The checks below run after
    // every step, so a cancel or a deadline is seen between steps.
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      // This is kept only if curl leaves no DONE message for this handle.
      code = CURLE_RECV_ERROR;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
      }
      break;
    }
    if (CancelRequested(request.cancel)) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // The limit is re-read each round, because the announced length becomes known only once the
    // headers arrive and can lengthen the limit.
    if (deadline.Passed(AnnouncedBytes(easy))) {
      *pastDeadline = true;
      code = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // Returns early on socket activity and otherwise waits at most kCancelPollMs. That bounds how
    // late a cancel or a deadline is noticed.
    if (curl_multi_poll(multi, nullptr, 0, kCancelPollMs, nullptr) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
  }
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  return code;
}

// Curl times out a transfer for its connect limit or its low-speed limit
// (the whole-exchange limit is kept by Drive). The low-speed check runs only
// once the request has gone out.
TransferStop StopOf(CURL* easy, CURLcode code, const TransferResult& result, bool pastDeadline) {
  // A refused body shows up as curl's write error, so the flag is checked first. A passed deadline
  // is checked next because curl never saw it.
  if (result.bodyTooLong) return TransferStop::kTooLarge;
  if (pastDeadline) return TransferStop::kTimedOut;
  if (code != CURLE_OPERATION_TIMEDOUT) return TransferStop::kNone;
  // Bytes sent in the request tell the two timeouts apart: with none sent, the connect limit must
  // have fired. With some sent, it was the low-speed limit.
  long requestBytes = 0;
  if (curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes) == CURLE_OK && requestBytes > 0)
    return TransferStop::kTooSlow;
  return TransferStop::kTimedOut;
}

// Reads result.stop, so StopOf must fill it first.
std::string ErrorText(const TransferResult& result, CURLcode code) {
  if (result.bodyTooLong) return "body too long";
  if (result.stop == TransferStop::kTooSlow) return "too slow";
  if (result.stop == TransferStop::kTimedOut) return "timed out";
  return curl_easy_strerror(code);
}

}  // namespace

std::string TransferResult::JoinBody() const {
  std::string body;
  // Reserving the total avoids regrowing the string as chunks are appended.
  body.reserve(bodyBytes);
  for (const std::string& chunk : chunks) body += chunk;
  return body;
}

TransferResult Transfer(const TransferRequest& request) {
  InitCurlOnce();
  TransferResult result;
  // A cancel that is already set fails before any curl handle is made.
  if (CancelRequested(request.cancel)) {
    result.result = E_ABORT;
    result.error = "cancelled";
    return result;
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    result.result = E_OUTOFMEMORY;
    return result;
  }
  curl_slist* headers = BuildHeaderList(request);
  // A null list with lines or a post to send means an append failed. With neither, null is the
  // normal empty list.
  if (headers == nullptr && (!request.headerLines.empty() || request.post)) {
    curl_easy_cleanup(easy);
    result.result = E_OUTOFMEMORY;
    return result;
  }
  Exchange exchange{&request, &result, {}};
  Configure(easy, request, exchange, headers);
  bool pastDeadline = false;
  const CURLcode code = Drive(easy, request, &pastDeadline);

  // Status and content type are read back even after a failure, so a refused or cut answer still
  // reports what curl had seen.
  long status = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
    result.status = static_cast<int32_t>(status);
  char* contentType = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType != nullptr) {
    result.contentType.assign(contentType,
                              std::min(std::char_traits<char>::length(contentType), kMaxContentTypeChars));
  }
  if (code == CURLE_OK) {
    result.result = S_OK;
  } else {
    // Only a cancel, whether seen in OnProgress or in Drive, gives E_ABORT. A refused body, a
    // time-out or any other error gives E_FAIL.
    result.result = code == CURLE_ABORTED_BY_CALLBACK ? E_ABORT : E_FAIL;
    result.stop = StopOf(easy, code, result, pastDeadline);
    result.error = ErrorText(result, code);
    char* at = nullptr;
    // The address is added only when a redirect led away from the requested URL.
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &at) == CURLE_OK && at != nullptr &&
        request.url != at) {
      result.error += std::string(" at ") + at;
    }
    // A failed transfer never returns a partial body.
    result.chunks.clear();
    result.bodyBytes = 0;
  }
  curl_easy_cleanup(easy);
  // The list is freed only after the easy handle that points to it.
  curl_slist_free_all(headers);
  return result;
}

}  // namespace platform::http
