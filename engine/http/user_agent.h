// The user agent every request of the process sends; none until one is set.
// The application frame sets the engine's own during construction; the client
// replaces it with the browser-like one before any thread starts. A program
// without the frame (the updater) sends none.
#pragma once
#include <string>

namespace VL3D::HTTP {

inline constexpr char kEngineUserAgent[] = "RU3ROridaz";
inline constexpr char kClientUserAgent[] = "Mozilla/4.0 (compatible; MSIE 8.0)";
inline constexpr size_t kMaxUserAgentChars = 127;

// Keeps at most kMaxUserAgentChars characters; a null text changes nothing.
void HttpSetUserAgent(const char* userAgent);
std::string HttpGetUserAgent();

}  // namespace VL3D::HTTP
