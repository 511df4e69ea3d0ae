/*
 * Keeps the process-wide user agent in a function-local string guarded by a function-local mutex,
 * so setters and readers on any thread see whole values.
 */
#include "engine/http/user_agent.h"

#include <mutex>

namespace VL3D::HTTP {
namespace {

std::mutex& AgentMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& Agent() {
  static std::string agent;
  return agent;
}

}  // namespace

void HttpSetUserAgent(const char* userAgent) {
  if (userAgent == nullptr) return;
  std::string text(userAgent);
  // The text is cut before the lock is taken, so the lock covers only the move.
  if (text.size() > kMaxUserAgentChars) text.resize(kMaxUserAgentChars);
  std::lock_guard<std::mutex> lock(AgentMutex());
  Agent() = std::move(text);
}

std::string HttpGetUserAgent() {
  std::lock_guard<std::mutex> lock(AgentMutex());
  // Returns a copy made under the lock, so a later set cannot change it.
  return Agent();
}

}  // namespace VL3D::HTTP
