/*
 * Checks that the standin server serves files from its folder only under the /rvmain/ prefix,
 * decoding percent escapes, ignoring the query, and refusing folders and escaped parent steps. It
 * also checks that the command-line response words parse into a status, body, delay, body coding
 * or redirect, and that malformed words are rejected.
 */
#include "tools/standin/standin_server.h"

#include <gtest/gtest.h>

#include "engine/http/http_client.h"
#include "tests/engine/http/standin_fixture.h"
#include "tools/standin/response_word.h"

namespace VL3D::HTTP {
namespace {

using testing_support::StandinTest;

class StandinServer : public StandinTest {};

TEST_F(StandinServer, ServesOnlyTheFolderUnderItsPrefix) {
  WriteFile("com/7/a b.txt", "member");
  const struct {
    const char* target;
    int32_t status;
  } cases[] = {
      {"/rvmain/com/7/a%20b.txt?v=3", 200}, {"/rvmain/com/7/%2e%2e/7/a%20b.txt", 404},
      {"/rvmain/%2e%2e/secret", 404},       {"/rvmain/com", 404},  // a folder
      {"/other/com/7/a%20b.txt", 404},
  };
  // A real file one level above the folder gives the escaped parent-step case something to refuse;
  // it is removed at the end. An escaped "..", even one that leads back inside, must still get
  // 404.
  WriteFile("../secret", "outside");
  for (const auto& c : cases) {
    std::string body;
    int32_t status = 0;
    HttpGetToMemory(Url(c.target).c_str(), body, status, true);
    EXPECT_EQ(status, c.status) << c.target;
  }
  std::filesystem::remove(std::filesystem::path(root_).parent_path() / "secret");
}

TEST(StandinResponseWord, ParsesTheCommandLineWords) {
  EXPECT_EQ(standin::ParseResponseWord("404")->status, 404);
  EXPECT_EQ(standin::ParseResponseWord("503")->status, 503);
  EXPECT_EQ(standin::ParseResponseWord("empty")->body, "");
  EXPECT_GT(standin::ParseResponseWord("slow")->slowPieceDelayMs, 0);
  EXPECT_EQ(standin::ParseResponseWord("gzip-name")->coding, standin::BodyCoding::kGzipWithName);
  EXPECT_EQ(standin::ParseResponseWord("deflate-raw")->coding, standin::BodyCoding::kDeflateRaw);
  auto redirect = standin::ParseResponseWord("redirect:/rvmain/x");
  ASSERT_TRUE(redirect);
  EXPECT_EQ(redirect->status, 302);
  EXPECT_EQ(standin::FindHeader(redirect->headers, "location"), "/rvmain/x");
  // Rejected here: an empty word, the statuses 99 and 600 outside the accepted range, a redirect
  // with no target, and words with trailing junk.
  for (const char* bad : {"", "99", "600", "redirect:", "gzipx", "20x"}) {
    EXPECT_FALSE(standin::ParseResponseWord(bad)) << bad;
  }
}

}  // namespace
}  // namespace VL3D::HTTP
