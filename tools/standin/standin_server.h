// A small HTTP/1.1 server on 127.0.0.1 that stands in for the static-content
// and main web servers, in tests and in the demo.
//
// What it answers:
//   GET  /rvmain/<path>[?query]     the file <root>/<path> (query ignored; no
//                                   ".." escapes); 404 when missing
//   POST /passport/clientlogin.php  200 with the login answer text; when it
//                                   knows users, the refusal for a form that
//                                   names none of them with its credential
//   anything else                   404
// A test may replace the answer for any path (query ignored) with a canned
// response: another status, an empty body, a redirect, a gzip or deflate
// encoding of the body, or a body sent slowly. Every request is recorded
// byte for byte (head and body) so tests can compare exactly what a client
// sent.
//
// In a test (link orv_standin):
//   standin::Server server({.root = folder});
//   ASSERT_TRUE(server.Start());                       // ephemeral port
//   std::string url = server.Url("/rvmain/a.txt");     // http://127.0.0.1:<port>/rvmain/a.txt
//   server.SetResponse("/rvmain/a.txt", standin::CannedResponse::Status(503));
//   server.SetResponse("/rvmain/b.txt", standin::CannedResponse::Encoded(standin::BodyCoding::kGzip));
//   ... run the client ...
//   std::vector<standin::RecordedRequest> seen = server.Requests();
// The destructor stops the server and joins its threads.
//
// From a shell, see standin_main.cpp (orv-standin --help).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tools/standin/http_wire.h"
#include "tools/standin/web_login.h"

namespace standin {

enum class BodyCoding { kIdentity, kGzip, kGzipWithName, kDeflateZlib, kDeflateRaw };

struct CannedResponse {
  int status = 200;
  // None: the body this server would serve at the path (the file, the login
  // answer, or an error page).
  std::optional<std::string> body;
  HeaderList headers;  // extra headers such as Content-Type or Location
  BodyCoding coding = BodyCoding::kIdentity;
  // Above 0 the body goes out slowPieceBytes at a time, one piece every
  // slowPieceDelayMs, for as long as the client keeps reading.
  int slowPieceDelayMs = 0;
  size_t slowPieceBytes = 1;
  // No Content-Length: the body ends where the connection closes.
  bool untilClose = false;
  // Set: the Content-Length sent, whatever the body (a lying length: the
  // body then ends early where the connection closes, or runs past it).
  std::optional<uint64_t> announcedLength;

  static CannedResponse Status(int status);  // with a small error page
  static CannedResponse Text(std::string body, std::string contentType = "text/plain");
  static CannedResponse Empty();  // 200 without a body
  static CannedResponse Redirect(std::string location, int status = 302);
  static CannedResponse Encoded(BodyCoding coding, std::optional<std::string> body = std::nullopt);
  static CannedResponse Slow(int pieceDelayMs, std::optional<std::string> body = std::nullopt);
  // 200 with the body and no length: a client cannot tell it was cut short.
  static CannedResponse UntilClose(std::string body);
};

struct RecordedRequest {
  std::string raw;  // exactly as received: head, blank line and body
  std::string method;
  std::string target;  // query included
  std::string path;    // without the query, percent-decoded
  HeaderList headers;
  std::string body;
  std::string Header(std::string_view name) const { return FindHeader(headers, name); }
};

struct ServerOptions {
  std::string root;   // the folder served under /rvmain/; empty serves none
  uint16_t port = 0;  // 0 takes a free port
  std::string loginAnswer = kWebLoginAccepted;
  // Empty: every login check gets loginAnswer. Otherwise only a form with a
  // user's id and credential does, and the others get kWebLoginRefused.
  std::vector<WebUser> webUsers = {};
  // Told of every request before it is answered (on the connection's
  // thread), with the status it gets; a request that cannot be read comes
  // with an empty method.
  std::function<void(const RecordedRequest& request, int status)> onAnswer = {};
};

class Server {
 public:
  explicit Server(ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1 and starts answering; false (with a reason) on failure.
  bool Start(std::string* error = nullptr);
  // Stops accepting, ends every connection (slow bodies included) and joins.
  void Stop();

  uint16_t Port() const { return port_; }
  std::string HostPort() const;                  // "127.0.0.1:<port>"
  std::string Url(std::string_view path) const;  // "http://127.0.0.1:<port>" + path

  void SetResponse(const std::string& path, CannedResponse response);
  void ClearResponses();
  void SetLoginAnswer(std::string answer);

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

 private:
  struct Answer {
    int status = 200;
    HeaderList headers;
    std::string body;
    int slowPieceDelayMs = 0;
    size_t slowPieceBytes = 1;
    bool untilClose = false;
    std::optional<uint64_t> announcedLength;
  };

  void AcceptLoop();
  void ServeConnection(int fd);
  void EndConnection();
  bool ReadRequest(int fd, RecordedRequest& request);
  Answer Decide(const RecordedRequest& request);
  Answer DefaultAnswer(const RecordedRequest& request);
  void SendAnswer(int fd, const Answer& answer);
  bool SendAll(int fd, std::string_view bytes);

  ServerOptions options_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;

  mutable std::mutex mutex_;  // guards everything below
  std::unordered_map<std::string, CannedResponse> canned_;
  std::vector<RecordedRequest> requests_;
  // Connections run on threads of their own that end by themselves, so a
  // long-running server keeps none of them; Stop waits for the count to drop.
  int openConnections_ = 0;
  std::condition_variable connectionsEnded_;
};

}  // namespace standin
