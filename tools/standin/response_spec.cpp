/*
 * Turns a short word from the command line into a CannedResponse: fixed names for an empty body, a
 * body sent slowly in pieces, one of four compressed codings, "redirect:" with a location, or else
 * a whole number from 100 to 599 used as a status.
 */
#include "tools/standin/response_spec.h"

#include <charconv>
#include <string>

namespace standin {

std::optional<CannedResponse> ParseResponseSpec(std::string_view spec) {
  constexpr std::string_view kRedirect = "redirect:";
  constexpr int kSlowPieceMs = 200;
  if (spec == "empty") return CannedResponse::Empty();
  if (spec == "slow") return CannedResponse::Slow(kSlowPieceMs);
  if (spec == "gzip") return CannedResponse::Encoded(BodyCoding::kGzip);
  if (spec == "gzip-name") return CannedResponse::Encoded(BodyCoding::kGzipWithName);
  if (spec == "deflate") return CannedResponse::Encoded(BodyCoding::kDeflateZlib);
  if (spec == "deflate-raw") return CannedResponse::Encoded(BodyCoding::kDeflateRaw);
  // A bare "redirect:" falls through to the number parse and is refused.
  if (spec.substr(0, kRedirect.size()) == kRedirect && spec.size() > kRedirect.size()) {
    return CannedResponse::Redirect(std::string(spec.substr(kRedirect.size())));
  }
  int status = 0;
  auto [end, error] = std::from_chars(spec.data(), spec.data() + spec.size(), status);
  // The end check refuses "404x"; sign or spaces fail from_chars itself.
  if (error == std::errc() && end == spec.data() + spec.size() && status >= 100 && status <= 599) {
    return CannedResponse::Status(status);
  }
  return std::nullopt;
}

}  // namespace standin
