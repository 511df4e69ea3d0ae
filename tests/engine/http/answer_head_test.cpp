// When the head of an answer already refuses its body: only the answer whose
// body is kept counts, and only a length it really announces.
#include "platform/http/answer_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::http {
namespace {

// Each case builds an AnswerHead from its status line, notes the remaining header lines one at a
// time, and only then asks AnnouncesMoreThan(1000). The answer can depend on a later line: the 302
// with a Location is not refused, while the same 302 without one is. So the question is asked
// after every line is in.
TEST(AnswerHead, AnAnnouncedLengthAboveTheBoundRefusesOnlyTheBodyThatIsKept) {
  const struct {
    const char* name;
    std::vector<std::string> lines;  // the status line first
    // Whether AnnouncesMoreThan(1000) must be true. 1001 refuses and 1000 does not, so the bound
    // itself is allowed. A digit run too long for 64 bits still counts as above, and "5e9" counts
    // as no length at all.
    bool refused;
  } cases[] = {
      {"above", {"HTTP/1.1 200 OK\r\n", "Content-Length: 1001\r\n"}, true},
      {"at the bound", {"HTTP/1.1 200 OK\r\n", "Content-Length: 1000\r\n"}, false},
      {"no length", {"HTTP/1.1 200 OK\r\n", "Content-Type: text/plain\r\n"}, false},
      {"any letter case, blanks around", {"HTTP/1.1 200 OK\r\n", "content-LENGTH:\t 5000 \r\n"}, true},
      {"more digits than 64 bits hold",
       {"HTTP/1.1 200 OK\r\n", "Content-Length: 99999999999999999999999\r\n"},
       true},
      {"not a number", {"HTTP/1.1 200 OK\r\n", "Content-Length: 5e9\r\n"}, false},
      {"an error page", {"HTTP/1.1 404 Not Found\r\n", "Content-Length: 10737418240\r\n"}, true},
      {"a redirect that is followed",
       {"HTTP/1.1 302 Found\r\n", "Content-Length: 10737418240\r\n", "Location: /other\r\n"},
       false},
      {"a redirect status without a place to go",
       {"HTTP/1.1 302 Found\r\n", "Content-Length: 10737418240\r\n"},
       true},
      {"an interim answer", {"HTTP/1.1 100 Continue\r\n", "Content-Length: 10737418240\r\n"}, false},
      {"a chunked body",
       {"HTTP/1.1 200 OK\r\n", "Content-Length: 10737418240\r\n", "Transfer-Encoding: chunked\r\n"},
       false},
      {"no status", {"garbage\r\n", "Content-Length: 10737418240\r\n"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The status line goes to the constructor. A line such as "garbage" gives a head that never
    // refuses, whatever length follows.
    AnswerHead head(c.lines.front());
    for (size_t i = 1; i < c.lines.size(); ++i) head.NoteLine(c.lines[i]);
    EXPECT_EQ(head.AnnouncesMoreThan(1000), c.refused);
  }
}

}  // namespace
}  // namespace platform::http
