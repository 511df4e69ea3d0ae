/*
 * Keeps one process-wide job poster behind a mutex, queues request records by marking them queued
 * and handing them to it, and runs them on workers according to their kind. A record moves from
 * state 0 to 1 in HttpRequestQueue, then to 2 or 3 in HttpRequestRun. The response and status are
 * written before the final state, with release ordering.
 */
#include "engine/http/http_queue.h"

#include <mutex>
#include <string>
#include <utility>

namespace VL3D::HTTP {
namespace {

std::mutex& PosterMutex() {
  static std::mutex mutex;
  return mutex;
}

HttpJobPoster& Poster() {
  static HttpJobPoster poster;
  return poster;
}

HRESULT PostToWorker(HttpRequest* request, int groupFlag) {
  HttpJobPoster poster;
  {
    std::lock_guard<std::mutex> lock(PosterMutex());
    // The poster is copied under the lock and called outside it, so a slow post never blocks
    // SetHttpJobPoster.
    poster = Poster();
  }
  return poster ? poster(request, groupFlag) : E_FAIL;
}

HRESULT RunByKind(HttpRequest& request, std::string& body, int32_t& status, const HttpCallOptions& options) {
  switch (request.kind) {
    case kHttpGetUrl:
    case kHttpGetUrlAlt:
      // Kinds 0 and 4 both fetch the full URL with caching allowed.
      return HttpGetToMemory(request.url.c_str(), body, status, true, options);
    case kHttpGetHostPath: {
      // HttpGetToMemory checks only that the URL is non-empty, so the host must be checked here
      // before it is joined to the path.
      if (!IsPlainHost(request.host.c_str())) return E_FAIL;
      const std::string url = HostPathUrl(request.host.c_str(), request.url.c_str());
      return HttpGetToMemory(url.c_str(), body, status, true, options);
    }
    case kHttpFormPost:
      return HttpPostForm(request.host.c_str(), request.url.c_str(), request.formParts, body, status,
                          options);
    case kHttpMultipartPost:
      return HttpPostMultipart(request.host.c_str(), request.url.c_str(), request.formParts, body, status,
                               options);
    // An unknown kind fails, and HttpRequestRun then stores state 3.
    default:
      return E_FAIL;
  }
}

}  // namespace

void SetHttpJobPoster(HttpJobPoster poster) {
  std::lock_guard<std::mutex> lock(PosterMutex());
  Poster() = std::move(poster);
}

int HttpRequestQueue(HttpRequest& request, int groupFlag) {
  if (request.url.empty() || request.state.load(std::memory_order_acquire) != kHttpIdle) return 0;
  request.response.clear();
  // The state must be 1 before posting, because the worker skips records in any other state and
  // may start at once.
  request.state.store(kHttpQueued, std::memory_order_release);
  // From a successful post on, the worker may already be writing the record.
  if (Failed(PostToWorker(&request, groupFlag))) {
    // A failed record cannot be queued again until its state returns to 0, for example through
    // HttpRequestInit.
    request.state.store(kHttpFailed, std::memory_order_release);
    return 0;
  }
  return 1;
}

void HttpRequestRun(HttpRequest& request, const std::atomic<int32_t>* cancel) {
  HttpCallOptions options;
  options.cancel = cancel;
  HttpRequestRun(request, options);
}

void HttpRunJobRecord(void* record, const std::atomic<int32_t>& stopFlag) {
  if (record != nullptr) HttpRequestRun(*static_cast<HttpRequest*>(record), &stopFlag);
}

void HttpRequestRun(HttpRequest& request, const HttpCallOptions& options) {
  if (request.url.empty() || request.state.load(std::memory_order_acquire) != kHttpQueued) return;
  request.response.clear();
  std::string body;
  int32_t status = 0;
  const HRESULT result = RunByKind(request, body, status, options);
  request.response = std::move(body);
  request.httpStatus = status;
  // The response and status are stored before this release store, so a reader that sees 2 or 3
  // with acquire also sees them.
  request.state.store(Succeeded(result) ? kHttpDone : kHttpFailed, std::memory_order_release);
}

}  // namespace VL3D::HTTP
