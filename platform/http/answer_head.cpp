/*
 * Tracks the head of one HTTP answer from its raw header lines so that a transfer can refuse an
 * oversized body before any of it is read. A status line makes a fresh AnswerHead, which drops
 * whatever an earlier answer had noted. NoteLine then folds each later header line into the
 * Location, chunked and length fields. AnnouncesMoreThan combines them once the blank line has
 * ended the head.
 */
#include "platform/http/answer_head.h"

#include "platform/fs/path_resolver.h"

namespace platform::http {
namespace {

// The three digits after the protocol; 0 when they are not there.
int StatusOf(std::string_view line) {
  // The status is the three characters after the first space. For "HTTP/1.1 200 OK" the space is
  // at 8 and 6 characters follow it, so '2', '0', '0' give 200. "HTTP/1.1 20" has only 2
  // characters after the space and gives 0.
  const size_t space = line.find(' ');
  if (space == std::string_view::npos || line.size() - space - 1 < 3) return 0;
  int status = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

// A decimal length; one too large for 64 bits counts as the largest.
std::optional<uint64_t> LengthOf(std::string_view value) {
  if (value.empty()) return std::nullopt;
  uint64_t length = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Checked before multiplying, so the sum never wraps. A 21-digit length saturates at
    // UINT64_MAX, which is still above any bound and so is refused.
    if (length > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    length = length * 10 + digit;
  }
  return length;
}

}  // namespace

// Trailing CR and LF are stripped as well, because curl hands each header line over with its line
// ending still on it.
std::string_view TrimHeaderValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && fs::EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

AnswerHead::AnswerHead(std::string_view statusLine) : status_(StatusOf(statusLine)) {}

void AnswerHead::NoteLine(std::string_view line) {
  constexpr std::string_view kLength = "Content-Length:";
  constexpr std::string_view kTransferEncoding = "Transfer-Encoding:";
  // A Content-Length that is empty or not all digits is ignored, and any earlier valid one stays.
  // Of several valid lines, the last one wins.
  if (StartsWithNoCase(line, kLength)) {
    if (std::optional<uint64_t> length = LengthOf(TrimHeaderValue(line.substr(kLength.size()))))
      announcedBytes_ = length;
  } else if (StartsWithNoCase(line, kTransferEncoding)) {
    // Codings are listed in the order applied; chunked is always the last.
    std::string_view value = TrimHeaderValue(line.substr(kTransferEncoding.size()));
    constexpr std::string_view kChunked = "chunked";
    // Sticky across lines: once any Transfer-Encoding line ends in "chunked" in any case, later
    // lines cannot clear it. "gzip, chunked" counts as chunked.
    chunked_ =
        chunked_ || (value.size() >= kChunked.size() &&
                     fs::EqualsIgnoringAsciiCase(value.substr(value.size() - kChunked.size()), kChunked));
  } else if (StartsWithNoCase(line, "Location:")) {
    hasLocation_ = true;
  }
}

bool AnswerHead::IsFollowedRedirect() const {
  return hasLocation_ &&
         (status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308);
}

bool AnswerHead::AnnouncesMoreThan(uint64_t bound) const {
  // A status below 200 covers interim 1xx answers and a status line that gave 0. A body that is
  // neither announced nor fixed in length is left for OnBody to count as it arrives.
  if (status_ < 200 || IsFollowedRedirect() || chunked_ || !announcedBytes_) return false;
  return *announcedBytes_ > bound;
}

}  // namespace platform::http
