// Canned responses written as short words, for the command line of the
// stand-in server: "404", "503" (any status from 100 to 599), "empty",
// "slow", "gzip", "gzip-name", "deflate", "deflate-raw", "redirect:<location>".
#pragma once
#include <optional>
#include <string_view>

#include "tools/standin/standin_server.h"

namespace standin {

std::optional<CannedResponse> ParseResponseWord(std::string_view word);

}  // namespace standin
