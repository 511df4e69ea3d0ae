/*
 * Drives HttpGetToMemory, HttpPostForm and HttpPostMultipart against a local test server from
 * StandinTest. That server serves files written with WriteFile, returns canned answers set per
 * path, and records every request it receives. The first group checks how status codes, content
 * codings, charset conversion, size limits, cancelling and stalls decide the result, the status
 * out-parameter and the body. The second group checks the exact bytes sent for GET, form and
 * multipart requests. Bodies and statuses start with values such as "stale" or -1, so a call that
 * fails to set or clear them shows.
 */
#include "engine/http/http_client.h"

#include "platform/fs/path_resolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "tests/engine/http/standin_fixture.h"
#include "tools/standin/body_coding.h"

namespace VL3D::HTTP {
namespace {

namespace net = platform::http;
using standin::BodyCoding;
using standin::CannedResponse;
using testing_support::StandinTest;

// Repetitive enough that its gzip and deflate encodings are clearly smaller than the text.
const std::string kPage =
    "<html><body>Static page body, long enough to compress well. Static page.</body></html>";
const std::string kUtf8Words = "\xe4\xb8\xad\xe6\x96\x87";  // 中文
// The bytes the client is expected to produce when it converts kUtf8Words from a page marked as
// UTF-8.
const std::string kGbkWords = "\xd6\xd0\xce\xc4";

// Works on a copy and returns it, so one canned answer can be extended without changing another
// case's.
CannedResponse WithHeader(CannedResponse response, std::string name, std::string value) {
  response.headers.emplace_back(std::move(name), std::move(value));
  return response;
}

// A text answer with any status. It is used for statuses whose body is handed back to the caller.
CannedResponse WithStatus(int status, std::string body) {
  CannedResponse response = CannedResponse::Text(std::move(body));
  response.status = status;
  return response;
}

// Adds nothing to StandinTest. It only names the GET tests.
class HttpGet : public StandinTest {};

struct ResponseCase {
  const char* name;
  std::optional<CannedResponse> canned;  // none: the served file
  // ok selects S_OK or E_FAIL. status is expected either way, and body must be empty whenever ok
  // is false.
  bool ok;
  int32_t status;
  std::string body;  // when ok
};

TEST_F(HttpGet, AnswersOfTheServerBecomeBodiesOrFailures) {
  WriteFile("page.html", kPage);
  WriteFile("case.html", kPage);  // what a canned answer without a body of its own encodes
  std::string corruptGzip = standin::GzipBytes(kPage);
  // Flips one bit inside the CRC32 of the gzip trailer. The header and data still parse, but the
  // check fails, and the call reports E_FAIL while status stays 200.
  corruptGzip[corruptGzip.size() - 6] ^= 0x01;  // CRC
  const std::string metaPage =
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">" + kUtf8Words;
  // In this table 401, 403, 404, 500 and 504 fail with an empty body. The other statuses, 204
  // included, succeed and return their body. Redirects are followed, so the final target's status
  // is the one reported, as the missing-file redirect's 404 shows.
  const ResponseCase cases[] = {
      {"200", std::nullopt, true, 200, kPage},
      {"401", CannedResponse::Status(401), false, 401, ""},
      {"403", CannedResponse::Status(403), false, 403, ""},
      {"404", CannedResponse::Status(404), false, 404, ""},
      {"500", CannedResponse::Status(500), false, 500, ""},
      {"504", CannedResponse::Status(504), false, 504, ""},
      // Every other status comes back with its body.
      {"400 with a body", WithStatus(400, "bad field"), true, 400, "bad field"},
      {"409 with a body", WithStatus(409, "{taken=1}"), true, 409, "{taken=1}"},
      {"502 with a body", WithStatus(502, "gateway"), true, 502, "gateway"},
      {"503 with a body", WithStatus(503, "busy"), true, 503, "busy"},
      {"204 counts as success", CannedResponse::Status(204), true, 204, ""},
      {"empty 200", CannedResponse::Empty(), true, 200, ""},
      {"gzip", CannedResponse::Encoded(BodyCoding::kGzip), true, 200, kPage},
      {"gzip with file name", CannedResponse::Encoded(BodyCoding::kGzipWithName), true, 200, kPage},
      {"deflate zlib-wrapped", CannedResponse::Encoded(BodyCoding::kDeflateZlib), true, 200, kPage},
      {"deflate raw", CannedResponse::Encoded(BodyCoding::kDeflateRaw), true, 200, kPage},
      {"corrupt gzip", WithHeader(CannedResponse::Text(corruptGzip), "Content-Encoding", "gzip"), false, 200,
       ""},
      {"utf-8 by header", CannedResponse::Text(kUtf8Words, "text/html; charset=UTF-8"), true, 200, kGbkWords},
      {"utf-8 by meta tag", CannedResponse::Text(metaPage, "text/html"), true, 200,
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">" + kGbkWords},
      {"gzip of a utf-8 page",
       WithHeader(CannedResponse::Encoded(BodyCoding::kGzip, kUtf8Words), "Content-Type",
                  "text/plain; charset=utf-8"),
       true, 200, kGbkWords},
      {"redirect", CannedResponse::Redirect("/rvmain/page.html"), true, 200, kPage},
      {"redirect to a missing file", CannedResponse::Redirect("/rvmain/none.html"), false, 404, ""},
  };
  for (const ResponseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's canned answer, so a case without one gets the served page.html.
    server_->ClearResponses();
    if (c.canned) server_->SetResponse("/rvmain/case.html", *c.canned);
    // Answers are registered without the query, and the "?v=1" request still reaches them, so the
    // query does not take part in the path match.
    const std::string path = c.canned ? "/rvmain/case.html?v=1" : "/rvmain/page.html?v=1";
    std::string body = "stale";
    int32_t status = -1;
    // The final false is the same flag RequestBytes checks: false adds the no-cache request
    // headers.
    const HRESULT result = HttpGetToMemory(Url(path).c_str(), body, status, false);
    EXPECT_EQ(result, c.ok ? S_OK : E_FAIL);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(body, c.ok ? c.body : "");
  }
}

TEST_F(HttpGet, FilesKeepTheirBytesWhenConversionIsOff) {
  server_->SetResponse("/rvmain/a.vlp", CannedResponse::Text(kUtf8Words, "text/html; charset=utf-8"));
  HttpCallOptions options;
  // With conversion off, a page marked UTF-8 keeps its own bytes instead of being turned into
  // kGbkWords.
  options.convertUtf8Pages = false;
  std::string body;
  int32_t status = 0;
  ASSERT_EQ(HttpGetToMemory(Url("/rvmain/a.vlp").c_str(), body, status, false, options), S_OK);
  EXPECT_EQ(body, kUtf8Words);
}

TEST_F(HttpGet, NothingListeningFailsWithStatusZero) {
  const std::string url = Url("/rvmain/x");
  // Resetting the server closes its port, so the connect fails. Status 0 means no answer arrived
  // at all.
  server_.reset();  // the port is closed now
  std::string body;
  int32_t status = -1;
  EXPECT_EQ(HttpGetToMemory(url.c_str(), body, status, true), E_FAIL);
  EXPECT_EQ(status, 0);
}

TEST_F(HttpGet, RefusesSchemesOtherThanHttp) {
  WriteFile("page.html", kPage);
  std::string body;
  int32_t status = -1;
  const std::string fileUrl = "file://" + root_ + "/page.html";
  EXPECT_EQ(HttpGetToMemory(fileUrl.c_str(), body, status, true), E_FAIL);
  EXPECT_EQ(HttpGetToMemory("", body, status, true), E_FAIL);
  EXPECT_EQ(HttpGetToMemory(nullptr, body, status, true), E_FAIL);
  // A redirect may not lead there either.
  server_->SetResponse("/rvmain/jump", CannedResponse::Redirect(fileUrl));
  // The redirect target is held to the same rule. Following it fails, and the body is cleared
  // rather than left with a previous answer.
  EXPECT_EQ(HttpGetToMemory(Url("/rvmain/jump").c_str(), body, status, true), E_FAIL);
  EXPECT_TRUE(body.empty());
}

TEST_F(HttpGet, BodiesAboveTheLimitFailInsteadOfBeingCut) {
  WriteFile("big.bin", std::string(100'000, 'b'));
  // 100,000 bytes of 'z' gzip to a small body, which inflates to twice the 50,000-byte limit set
  // below.
  server_->SetResponse("/rvmain/bomb", CannedResponse::Encoded(BodyCoding::kGzip, std::string(100'000, 'z')));
  HttpCallOptions options;
  options.maxBodyBytes = 50'000;
  std::string body;
  int32_t status = 0;
  // The file answers 200, so the status is still reported. The body fails and stays empty rather
  // than holding its first 50,000 bytes.
  EXPECT_EQ(HttpGetToMemory(Url("/rvmain/big.bin").c_str(), body, status, true, options), E_FAIL);
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(HttpGetToMemory(Url("/rvmain/bomb").c_str(), body, status, true, options),
            E_FAIL);  // inflates past it
  options.maxBodyBytes = 100'000;
  // A limit equal to the body size lets the same download succeed, so the limit is inclusive.
  EXPECT_EQ(HttpGetToMemory(Url("/rvmain/big.bin").c_str(), body, status, true, options), S_OK);
  EXPECT_EQ(body.size(), 100'000u);
}

// An answer that announces more than the limit is refused when its head
// has arrived, not after the limit's worth of body (at 8,000 bytes a second
// the whole-exchange bound would have grown to 18 hours for 512 MiB).
TEST_F(HttpGet, AnAnnouncedBodyAboveTheLimitFailsBeforeAnyOfItIsRead) {
  WriteFile("small.txt", "small");
  const auto announcing = [](uint64_t length, std::string body) {
    // The body is sent slowly in 400-byte pieces, and announcedLength sets the Content-Length
    // header independently of the bytes actually sent.
    CannedResponse response = CannedResponse::Slow(50, std::move(body));
    response.slowPieceBytes = 400;
    response.announcedLength = length;
    return response;
  };
  CannedResponse redirect = CannedResponse::Redirect(Url("/rvmain/small.txt"));
  // The redirect's own head announces 10 GiB. A followed redirect's body is not kept, so the call
  // succeeds with small.txt and reports no stop.
  redirect.announcedLength = uint64_t{10} << 30;
  const struct {
    const char* name;
    CannedResponse answer;
    size_t maxBodyBytes;
    bool ok;
    // The reason the call writes through options.stop. kTooLarge is expected only where the
    // announced length exceeds maxBodyBytes.
    net::TransferStop stop;
  } cases[] = {
      {"10 GiB at 8,000 bytes a second", announcing(uint64_t{10} << 30, std::string(100'000, 'x')),
       net::kDefaultMaxBodyBytes, false, net::TransferStop::kTooLarge},
      {"one byte above the limit", announcing(1001, std::string(1001, 'x')), 1000, false,
       net::TransferStop::kTooLarge},
      {"at the limit", announcing(1000, std::string(1000, 'x')), 1000, true, net::TransferStop::kNone},
      {"a redirect that announces 10 GiB", redirect, 1000, true, net::TransferStop::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->SetResponse("/rvmain/announced", c.answer);
    std::atomic<uint64_t> arrived{0};
    net::TransferStop stop = net::TransferStop::kNone;
    std::string why;
    HttpCallOptions options;
    options.maxBodyBytes = c.maxBodyBytes;
    // stop and transferError are out-pointers filled by the call. why must read "body too long"
    // for each refused case.
    options.stop = &stop;
    options.transferError = &why;
    // The progress callback records the bytes received so far. A count still at 0 after a refusal
    // shows that not one body byte was read.
    options.progress = [&arrived](uint64_t received, uint64_t) { arrived.store(received); };
    std::string body;
    int32_t status = 0;
    EXPECT_EQ(HttpGetToMemory(Url("/rvmain/announced").c_str(), body, status, false, options),
              c.ok ? S_OK : E_FAIL);
    EXPECT_EQ(stop, c.stop);
    // Status is 200 even on refusal. For the redirect case it is the status of the followed
    // small.txt.
    EXPECT_EQ(status, 200);
    if (!c.ok) {
      EXPECT_EQ(arrived.load(), 0u) << "no byte of the body was taken";
      EXPECT_TRUE(body.empty());
      EXPECT_EQ(why, "body too long");
    }
  }
}

TEST_F(HttpGet, CancelFlagEndsASlowBodyWithinASecond) {
  server_->SetResponse("/rvmain/slow", CannedResponse::Slow(200, std::string(1000, 's')));  // 200 s in all
  std::atomic<int32_t> cancel{0};
  std::atomic<uint64_t> arrived{0};
  HttpCallOptions options;
  options.cancel = &cancel;
  options.progress = [&arrived](uint64_t received, uint64_t) { arrived.store(received); };
  std::string body;
  int32_t status = 0;
  // Runs the GET on another thread, so this one can watch progress and raise the cancel flag.
  auto running = std::async(std::launch::async, [&] {
    return HttpGetToMemory(Url("/rvmain/slow").c_str(), body, status, false, options);
  });
  // Waits until progress reports body bytes, so the cancel lands in the middle of the body and not
  // before the request starts.
  ASSERT_TRUE(orv_test::PumpUntil([&] { return arrived.load() > 0; }, [] {}));  // some of the body
  cancel.store(1, std::memory_order_release);
  // The call must notice the flag within one second while most of the body is still unsent. It
  // then fails with an empty body.
  ASSERT_EQ(running.wait_for(std::chrono::seconds(1)), std::future_status::ready);
  EXPECT_EQ(running.get(), E_FAIL);
  EXPECT_TRUE(body.empty());
}

TEST_F(HttpGet, StalledBodyFailsAfterTheStallTimeOut) {
  server_->SetResponse("/rvmain/stalled", CannedResponse::Slow(30'000, "never"));
  HttpCallOptions options;
  // With stallTimeoutMs at 1000, a body that stops arriving makes the call fail instead of waiting
  // for it to finish.
  options.stallTimeoutMs = 1000;
  std::string body;
  int32_t status = 0;
  EXPECT_EQ(HttpGetToMemory(Url("/rvmain/stalled").c_str(), body, status, true, options), E_FAIL);
}

// The request bytes as the stand-in received them.
class RequestBytes : public StandinTest {
 protected:
  // The Host line the client must send: the test server's host and port.
  std::string Host() const { return "Host: " + server_->HostPort() + "\r\n"; }
};

TEST_F(RequestBytes, GetWithoutCacheAsksForAFreshAnswer) {
  WriteFile("config.vlp", "v");
  std::string body;
  int32_t status = 0;
  ASSERT_EQ(HttpGetToMemory(Url("/rvmain/config.vlp?v=17").c_str(), body, status, false), S_OK);
  ASSERT_EQ(HttpGetToMemory(Url("/rvmain/config.vlp?v=18").c_str(), body, status, true), S_OK);
  const auto seen = server_->Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].raw, "GET /rvmain/config.vlp?v=17 HTTP/1.1\r\n" + Host() +
                             "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0)\r\n"
                             "Accept: */*\r\n"
                             "Cache-Control: no-cache\r\n"
                             "Pragma: no-cache\r\n\r\n");
  EXPECT_EQ(seen[1].raw, "GET /rvmain/config.vlp?v=18 HTTP/1.1\r\n" + Host() +
                             "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0)\r\n"
                             "Accept: */*\r\n\r\n");
}

// A space, bytes 0x80 and above, a tab, 0x7f and other control bytes are sent as % with two
// upper-case hex digits. An escape already present, such as %41, and a '|' are sent unchanged, so
// nothing is encoded twice.
TEST_F(RequestBytes, BytesAUrlCannotCarryArePercentEncodedAndTheRestSentAsGiven) {
  WriteFile("my photo.txt", "p");
  const struct {
    std::string given, sent;
  } cases[] = {
      {"/rvmain/my photo.txt", "/rvmain/my%20photo.txt"},
      {"/rvmain/my%20photo.txt?q=\xd6\xd0 x&e=%41\t|", "/rvmain/my%20photo.txt?q=%D6%D0%20x&e=%41%09|"},
      {"/rvmain/my photo.txt?c=\x7f\x01", "/rvmain/my%20photo.txt?c=%7F%01"},
  };
  for (const auto& c : cases) {
    server_->ClearRequests();
    std::string body;
    int32_t status = 0;
    EXPECT_EQ(HttpGetToMemory(Url(c.given).c_str(), body, status, true), S_OK) << c.sent;
    EXPECT_EQ(body, "p");
    ASSERT_EQ(server_->Requests().size(), 1u) << c.sent;
    EXPECT_EQ(server_->Requests()[0].target, c.sent);
  }
  server_->ClearRequests();
  // The login answer gives the post a reply. The same percent-encoding applies to a POST path and
  // its query.
  server_->SetLoginAnswer("{result=0}");
  std::string body;
  int32_t status = 0;
  EXPECT_EQ(HttpPostForm(server_->HostPort().c_str(), "/passport/clientlogin.php?n=a b", {}, body, status),
            S_OK);
  ASSERT_EQ(server_->Requests().size(), 1u);
  EXPECT_EQ(server_->Requests()[0].target, "/passport/clientlogin.php?n=a%20b");
}

TEST_F(RequestBytes, WithoutAUserAgentNoneIsSent) {
  WriteFile("a.txt", "a");
  // An empty user agent removes the User-Agent line altogether instead of sending an empty value.
  HttpSetUserAgent("");
  std::string body;
  int32_t status = 0;
  ASSERT_EQ(HttpGetToMemory(Url("/rvmain/a.txt").c_str(), body, status, true), S_OK);
  EXPECT_EQ(server_->Requests().at(0).raw, "GET /rvmain/a.txt HTTP/1.1\r\n" + Host() + "Accept: */*\r\n\r\n");
}

// A form post goes to the given host:port. It carries the body BuildFormBody makes, with a
// Content-Length counting its bytes. Unlike GET, posts also send Accept-Encoding and
// Accept-Language.
TEST_F(RequestBytes, FormPostEncodesFieldsAndHonoursThePort) {
  server_->SetLoginAnswer("{result=0,uid=1001}");
  HttpFormParts parts;
  HttpFormPartsAddField(parts, "u", "1001");
  HttpFormPartsAddField(parts, "k", "a b&c\xd6\xd0");
  std::string body;
  int32_t status = 0;
  ASSERT_EQ(HttpPostForm(server_->HostPort().c_str(), "/passport/clientlogin.php", parts, body, status),
            S_OK);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, "{result=0,uid=1001}");
  const std::string form = "u=1001&k=a+b%26c%D6%D0";
  const auto seen = server_->Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].raw, "POST /passport/clientlogin.php HTTP/1.1\r\n" + Host() +
                             "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0)\r\n"
                             "Accept: */*\r\n"
                             "Accept-Encoding:gzip,deflate\r\n"
                             "Accept-Language:zh-cn\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: " +
                             std::to_string(form.size()) + "\r\n\r\n" + form);
}

TEST_F(RequestBytes, MultipartPostSendsTheBoundaryLayout) {
  WriteFile("upload/face.png", std::string("\x89PNG\r\n", 6));
  WriteFile("upload/anim.gif", "GIF89a");
  // File parts resolve under the program folder, so it must be the folder WriteFile wrote into.
  platform::fs::SetProgramFolder(root_);  // file parts are engine paths below it
  HttpFormParts parts;
  HttpFormPartsAddField(parts, "a", "1");
  HttpFormPartsAddFile(parts, "face", "Upload\\face.png");
  // Left out of the body without failing the post, as BuildMultipartBody does with gif parts.
  HttpFormPartsAddFile(parts, "anim", "upload\\anim.gif");  // left out
  HttpFormPartsAddField(parts, "b", "x y");
  std::string body;
  int32_t status = 0;
  server_->SetResponse("/upload.php", CannedResponse::Encoded(BodyCoding::kGzip, "{ok=1}"));
  ASSERT_EQ(HttpPostMultipart(server_->HostPort().c_str(), "/upload.php", parts, body, status), S_OK);
  // The gzip answer to a POST is decoded just like a GET answer.
  EXPECT_EQ(body, "{ok=1}");  // POST answers are decoded too
  const std::string form =
      "-----------------------------240841995418756\r\nContent-Disposition: form-data; "
      "name=\"a\"\r\n\r\n1\r\n"
      "-----------------------------240841995418756\r\nContent-Disposition: form-data; "
      "name=\"face\"; filename=\"face.png\"\r\nContent-Type: image/png\r\n\r\n\x89PNG\r\n\r\n"
      "-----------------------------240841995418756\r\nContent-Disposition: form-data; "
      "name=\"b\"\r\n\r\nx y\r\n"
      "-----------------------------240841995418756--\r\n";
  const auto seen = server_->Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].raw,
            "POST /upload.php HTTP/1.1\r\n" + Host() +
                "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0)\r\n"
                "Accept: */*\r\n"
                "Accept-Encoding:gzip,deflate\r\n"
                "Accept-Language:zh-cn\r\n"
                "Content-Type: multipart/form-data; boundary=---------------------------240841995418756\r\n"
                "Content-Length: " +
                std::to_string(form.size()) + "\r\n\r\n" + form);
}

TEST_F(RequestBytes, MultipartPostWithAnUnreadableImageSendsNothing) {
  platform::fs::SetProgramFolder(root_);
  HttpFormParts parts;
  HttpFormPartsAddField(parts, "a", "1");
  // The missing file fails the body before any connection is made. Status stays 0, and the server
  // records no request.
  HttpFormPartsAddFile(parts, "face", "upload\\gone.png");
  std::string body;
  int32_t status = -1;
  EXPECT_EQ(HttpPostMultipart(server_->HostPort().c_str(), "/upload.php", parts, body, status), E_FAIL);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(RequestBytes, PostRefusesHostsThatWouldChangeTheUrl) {
  HttpFormParts parts;
  std::string body;
  int32_t status = -1;
  // Each host is empty or holds "/", "@", a space, "?" or "#", any of which would change which
  // server or path the URL names. Every one fails with status 0, as does a null host.
  for (const char* host : {"", "evil.example/x", "user@127.0.0.1", "a b", "h?x", "h#x"}) {
    EXPECT_EQ(HttpPostForm(host, "/p", parts, body, status), E_FAIL) << host;
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(HttpPostForm(nullptr, "/p", parts, body, status), E_FAIL);
  // A path without its leading slash still goes to the given host.
  EXPECT_EQ(HttpPostForm(server_->HostPort().c_str(), "passport/clientlogin.php", parts, body, status), S_OK);
  // A slash is put in front of the path, so the request still targets a path under the given host.
  EXPECT_EQ(server_->Requests().back().target, "/passport/clientlogin.php");
}

}  // namespace
}  // namespace VL3D::HTTP
