/*
 * Default bodies of the environment's two non-abstract operations: HttpGet turns the download
 * bounds into the engine HTTP client's options and blocks until the whole body is in memory, and
 * OpenUrl hands the address to the platform's opener.
 */
#include "client/logic/logic_environment.h"

#include "engine/http/http_client.h"
#include "platform/process/spawn.h"

namespace VL3D::Game {

HRESULT ILogicEnvironment::HttpGet(const std::string& url, bool allowCache, const DownloadBounds& bounds,
                                   std::string& body, int32_t& status, platform::http::TransferStop& stop) {
  HTTP::HttpCallOptions options;
  options.convertUtf8Pages = false;  // a program, not a page
  options.lowSpeedBytesPerSecond = bounds.lowSpeedBytesPerSecond;
  // Seconds become milliseconds, so the default 60 s low-speed window is a 60000 ms stall timeout.
  options.stallTimeoutMs = bounds.lowSpeedSeconds * 1000;
  options.totalTimeoutMs = bounds.totalSeconds * 1000;
  options.totalGrowthBytesPerSecond = bounds.lowSpeedBytesPerSecond;
  options.stop = &stop;
  return HTTP::HttpGetToMemory(url.c_str(), body, status, allowCache, options);
}

bool ILogicEnvironment::OpenUrl(const std::string& url) {
  return platform::process::OpenUrl(url);
}

}  // namespace VL3D::Game
