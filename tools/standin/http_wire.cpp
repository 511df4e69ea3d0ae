#include "tools/standin/http_wire.h"

#include <charconv>

#include "platform/fs/path_resolver.h"

namespace standin {
namespace {

// Only spaces and tabs are trimmed, the whitespace allowed around a header value.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' not followed by two hex digits is copied unchanged and '+' stays as is; "a%2Fb" becomes
// "a/b", and "%2E%2E" becomes "..", which the server checks for in the decoded path.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<RequestHead> ParseRequestHead(std::string_view head) {
  RequestHead request;
  size_t lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  const size_t firstSpace = requestLine.find(' ');
  const size_t lastSpace = requestLine.rfind(' ');
  // The method ends at the first space and the target at the last, so "GET /" with one space is
  // refused.
  if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return std::nullopt;
  request.method = requestLine.substr(0, firstSpace);
  request.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  // With no '?', find returns npos and substr takes the whole target.
  request.path = PercentDecode(std::string_view(request.target).substr(0, request.target.find('?')));

  // The last line runs to the end of head, which has no trailing CRLF because the caller cuts
  // before the blank line.
  while (lineEnd != std::string_view::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string_view line =
        head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
    // Empty lines are skipped rather than ending the header list.
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    // A line with no colon, a folded continuation included, invalidates the whole head.
    if (colon == std::string_view::npos) return std::nullopt;
    request.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                 std::string(Trim(line.substr(colon + 1))));
  }
  // Any Transfer-Encoding is refused, since bodies are read only by Content-Length.
  if (!FindHeader(request.headers, "Transfer-Encoding").empty()) return std::nullopt;
  const std::string length = FindHeader(request.headers, "Content-Length");
  if (!length.empty()) {
    // from_chars into an unsigned value rejects signs and overflow, and the end check refuses
    // trailing text such as "12abc".
    auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), request.contentLength);
    if (error != std::errc() || end != length.data() + length.size()) return std::nullopt;
  }
  return request;
}

std::string FindHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    // Only the first match counts, and a header with an empty value looks the same as a missing
    // one.
    if (platform::fs::EqualsIgnoringAsciiCase(key, name)) return value;
  }
  return {};
}

std::string ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      // Unlisted codes still get a non-empty phrase, keeping the status line well formed.
      return "Status";
  }
}

std::string ResponseHead(int status, uint64_t contentLength, const HeaderList& headers, bool withLength) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  // Without Content-Length the body ends only when the connection closes, as the Connection header
  // announces.
  if (withLength) head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
  head += "Connection: close\r\n";
  for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  return head;
}

}  // namespace standin
