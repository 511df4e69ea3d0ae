// Request records on the HTTP workers. The requester queues a record on the
// game thread; the application frame posts it to one of its HTTP workers
// (threads 7 and 8 for the client's own requests, 9 and 10 for scripts) as
// message WMU_HTTP_JOB with the record in wParam; the worker calls
// HttpRequestRun; the game thread watches the record's state word.
//
// The frame installs its posting operation once, before any thread starts:
//   VL3D::HTTP::SetHttpJobPoster([](VL3D::HTTP::HttpRequest* r, int group) {
//     return game->PostHttpJob(r, group); });
// and its HTTP thread procedure runs, for WMU_HTTP_JOB with a non-null wParam,
// HttpRunJobRecord(record, its stop flag).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/http/http_client.h"
#include "engine/http/http_request.h"
#include "platform/core/result.h"

namespace VL3D::HTTP {

// Posts a record to an HTTP worker of a group (non-zero: the client's own
// workers, zero: the script workers); S_OK when posted. The record then
// belongs to the worker.
using HttpJobPoster = std::function<HRESULT(HttpRequest* request, int groupFlag)>;

// Installed by the application frame before any thread starts; an empty
// poster makes every queue attempt fail.
void SetHttpJobPoster(HttpJobPoster poster);

// Refuses (0) a record with an empty url or a state other than 0. Otherwise
// drops an old response, sets state 1 and posts the record: 1 when posted;
// 0 with state 3 when the post failed (the record then stays with the caller).
int HttpRequestQueue(HttpRequest& request, int groupFlag);

// Runs a queued record on the calling worker and stores its status, its
// response and then state 2 (done) or 3 (failed). Records with an empty url
// or in a state other than 1 are left alone. cancel is the worker's stop
// flag: a non-zero value ends the request promptly as failed.
void HttpRequestRun(HttpRequest& request, const std::atomic<int32_t>* cancel = nullptr);
// The same with the limits of a particular caller (tests, downloads).
void HttpRequestRun(HttpRequest& request, const HttpCallOptions& options);

// HttpRequestRun for a record that arrives as a message's wParam; a null record does nothing.
void HttpRunJobRecord(void* record, const std::atomic<int32_t>& stopFlag);

}  // namespace VL3D::HTTP
