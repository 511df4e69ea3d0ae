// The head of one HTTP answer, read line by line as curl hands the header
// lines over: what is needed to refuse a body before it is read.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::http {

// A header line's value after "Name:", without surrounding blanks or CR LF.
std::string_view TrimHeaderValue(std::string_view text);
// Whether the line begins with prefix in any letter case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

class AnswerHead {
 public:
  AnswerHead() = default;
  // A status line ("HTTP/1.1 200 OK") starts a new answer.
  explicit AnswerHead(std::string_view statusLine);

  // Takes one header line after the status line.
  void NoteLine(std::string_view line);

  // Once the head has ended: whether this is the answer whose body is kept
  // (not an interim answer, not a redirect that is followed) and it
  // announces a body above bound. A chunked body announces no length;
  // a Content-Length beside it is not used.
  bool AnnouncesMoreThan(uint64_t bound) const;

 private:
  bool IsFollowedRedirect() const;

  int status_ = 0;
  bool hasLocation_ = false;
  bool chunked_ = false;
  std::optional<uint64_t> announcedBytes_;
};

}  // namespace platform::http
