// The rules a home-chat message must pass before it is sent: its length, at
// least 3 seconds since the last accepted message, and no repeat of that
// message (ASCII letter case aside).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VL3D::Game {

class HomeChatRules {
 public:
  // "too_long", "too_short", "too_fast", "repeat", or nullptr when the text
  // may be sent at `nowSeconds`.
  const char* Check(std::string_view text, int64_t nowSeconds) const;
  // Records an accepted message.
  void Accept(std::string_view text, int64_t nowSeconds);

  std::optional<int64_t> LastTime() const { return lastTime_; }
  const std::string& LastText() const { return lastText_; }

 private:
  std::optional<int64_t> lastTime_;  // none before the first accepted message
  std::string lastText_;
};

}  // namespace VL3D::Game
