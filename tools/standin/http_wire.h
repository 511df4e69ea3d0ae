// The few pieces of HTTP/1.1 the stand-in server needs: splitting a request
// head, and writing a response head.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RequestHead {
  std::string method;
  std::string target;  // as sent, query included
  std::string path;    // target without the query, percent-decoded
  HeaderList headers;
  size_t contentLength = 0;
};

// Parses the bytes before the blank line; none when they are not a request
// head this server understands (chunked request bodies included).
std::optional<RequestHead> ParseRequestHead(std::string_view head);

// The first value of a header, names compared without letter case.
std::string FindHeader(const HeaderList& headers, std::string_view name);

std::string ReasonPhrase(int status);

// Status line, Content-Length, Connection: close, then the given headers.
std::string ResponseHead(int status, uint64_t contentLength, const HeaderList& headers,
                         bool withLength = true);

}  // namespace standin
