// The signature of a request to a game's web service: the MD5 text of the
// MD5 text of (a, n, credential) followed by b.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace VL3D::Game {

std::string GameValidCode(int32_t n, std::string_view a, std::string_view b, const std::string& credential);

}  // namespace VL3D::Game
