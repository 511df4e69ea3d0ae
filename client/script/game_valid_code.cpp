#include "client/script/game_valid_code.h"

#include <cstdio>

#include "engine/core/md5_hex.h"

namespace VL3D::Game {
namespace {

// The first step's text is bounded as the web service expects.
constexpr size_t kMaxSignedText = 127;

}  // namespace

std::string GameValidCode(int32_t n, std::string_view a, std::string_view b, const std::string& credential) {
  // Texts stop at an embedded zero, as the formatting does.
  std::string first(a.substr(0, a.find('\0')));
  first += std::to_string(n);
  first += credential.c_str();
  if (first.size() > kMaxSignedText) first.resize(kMaxSignedText);
  char digest[kMd5HexSize] = {};
  if (Md5Hex(digest, first.data(), first.size()) == nullptr) return std::string();
  std::string second(digest);
  second += std::string(b.substr(0, b.find('\0')));
  if (Md5Hex(digest, second.data(), second.size()) == nullptr) return std::string();
  return digest;
}

}  // namespace VL3D::Game
