// The 136-byte personal configuration block scripts send: the two names as
// terminated texts of at most 15 characters, then a filler of 'O' and 'T'
// that the four fixed fields are copied over without terminators.
#pragma once
#include <array>
#include <string_view>

#include "client/im/personal_config.h"

namespace VL3D::Game {

PersonalConfigBlock BuildPersonalConfigBlock(const std::array<std::string_view, 6>& texts);

}  // namespace VL3D::Game
