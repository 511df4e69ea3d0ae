#include "updater/core/http_downloader.h"

#include "engine/http/http_client.h"
#include "engine/http/stop_reason_text.h"

namespace Wendrel {

HRESULT HttpDownloader::Get(const std::string& url, Kind kind, size_t maxBytes, std::string* body,
                            int* status) {
  VL3D::HTTP::HttpCallOptions options;
  options.cancel = &cancel_;
  options.maxBodyBytes = maxBytes;
  options.lowSpeedBytesPerSecond = kLowSpeedBytesPerSecond;
  options.stallTimeoutMs = kLowSpeedMs;
  options.totalTimeoutMs = deadlineMs_;
  options.totalGrowthBytesPerSecond = kLowSpeedBytesPerSecond;
  // Files are stored as served; only a text to show is converted to GBK.
  options.convertUtf8Pages = kind == Kind::kText;
  options.progress = progress_;
  options.transferError = &transferError_;
  platform::http::TransferStop stop = platform::http::TransferStop::kNone;
  options.stop = &stop;
  int32_t httpStatus = 0;
  HRESULT hr = VL3D::HTTP::HttpGetToMemory(url.c_str(), *body, httpStatus, false, options);
  // The user reads why in words of the dialog's own language.
  if (const char* reason = VL3D::HTTP::StopReasonText(stop)) transferError_ = reason;
  *status = httpStatus;
  // Any other success (206 with a part, 204 with nothing) is not the file.
  if (Succeeded(hr) && httpStatus != 200) {
    body->clear();
    return E_FAIL;
  }
  return hr;
}

}  // namespace Wendrel
