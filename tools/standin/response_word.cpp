/*
 * Maps one response word to a CannedResponse: named words for an empty body, slow pieces 200 ms
 * apart, or gzip or deflate coding, "redirect:" plus a location, and otherwise a status number
 * from 100 to 599.
 */
#include "tools/standin/response_word.h"

#include <charconv>
#include <string>

namespace standin {

std::optional<CannedResponse> ParseResponseWord(std::string_view word) {
  constexpr std::string_view kRedirect = "redirect:";
  constexpr int kSlowPieceMs = 200;
  if (word == "empty") return CannedResponse::Empty();
  if (word == "slow") return CannedResponse::Slow(kSlowPieceMs);
  if (word == "gzip") return CannedResponse::Encoded(BodyCoding::kGzip);
  if (word == "gzip-name") return CannedResponse::Encoded(BodyCoding::kGzipWithName);
  if (word == "deflate") return CannedResponse::Encoded(BodyCoding::kDeflateZlib);
  if (word == "deflate-raw") return CannedResponse::Encoded(BodyCoding::kDeflateRaw);
  // "redirect:" with nothing after it reaches the number parse and yields no response.
  if (word.substr(0, kRedirect.size()) == kRedirect && word.size() > kRedirect.size()) {
    return CannedResponse::Redirect(std::string(word.substr(kRedirect.size())));
  }
  int status = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), status);
  // Partly numeric words such as "200ok" fail the end check.
  if (error == std::errc() && end == word.data() + word.size() && status >= 100 && status <= 599) {
    return CannedResponse::Status(status);
  }
  return std::nullopt;
}

}  // namespace standin
