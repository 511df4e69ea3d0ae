/*
 * Check tests a message in this order: its length, its emptiness, then, once a message was
 * accepted, the interval since it and whether it repeats it. Accept records the time and text, so
 * callers should accept only what they actually send.
 */
#include "client/home/home_chat_rules.h"

#include "client/home/home_messages.h"
#include "platform/fs/path_resolver.h"

namespace VL3D::Game {

const char* HomeChatRules::Check(std::string_view text, int64_t nowSeconds) const {
  if (text.size() > Home::kMaxChatBytes) return "too_long";
  if (text.empty()) return "too_short";
  if (lastTime_) {
    if (nowSeconds < *lastTime_ + Home::kChatIntervalSeconds) return "too_fast";
    if (platform::fs::EqualsIgnoringAsciiCase(text, lastText_)) return "repeat";
  }
  return nullptr;
}

void HomeChatRules::Accept(std::string_view text, int64_t nowSeconds) {
  lastTime_ = nowSeconds;
  lastText_.assign(text.substr(0, Home::kMaxChatBytes));
}

}  // namespace VL3D::Game
