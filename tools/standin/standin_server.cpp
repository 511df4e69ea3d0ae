#include "tools/standin/standin_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/standin/body_coding.h"

namespace standin {
namespace {

// Every blocking wait is a poll of this length, so a stop is noticed within about 50 ms.
constexpr int kPollMs = 50;
// A head still without its blank line after 64 KiB, or declaring a body over 16 MiB, is answered
// 400.
constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 16 << 20;
// Counted in kPollMs steps and reset whenever data arrives.
constexpr int kIdleLimitMs = 10'000;
constexpr char kStaticPrefix[] = "/rvmain/";
constexpr char kLoginPath[] = "/passport/clientlogin.php";

std::string ErrorPage(int status) {
  return "<html><body>" + std::to_string(status) + " " + ReasonPhrase(status) + "</body></html>";
}

// Each '/'-separated segment, empty ones included, is compared with exactly "..": "x/../y"
// matches, "a..b" and "..." do not.
bool HasParentStep(std::string_view relative) {
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Suffixes are compared with letter case; anything other than .html, .htm or .txt is served as
// binary.
std::string ContentTypeFor(std::string_view path) {
  auto endsWith = [&](std::string_view suffix) {
    return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
  };
  if (endsWith(".html") || endsWith(".htm")) return "text/html";
  if (endsWith(".txt")) return "text/plain";
  return "application/octet-stream";
}

std::optional<std::string> ReadFile(const std::string& path) {
  struct stat info {};
  // Only regular files are read, so a directory name falls through to 404.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Identity returns before the header is added, so only compressed bodies get Content-Encoding;
// both deflate framings are labelled "deflate".
void Encode(BodyCoding coding, std::string& body, HeaderList& headers) {
  switch (coding) {
    case BodyCoding::kIdentity:
      return;
    case BodyCoding::kGzip:
      body = GzipBytes(body);
      break;
    case BodyCoding::kGzipWithName:
      body = GzipBytes(body, "body.txt");
      break;
    case BodyCoding::kDeflateZlib:
      body = DeflateBytes(body, true);
      break;
    case BodyCoding::kDeflateRaw:
      body = DeflateBytes(body, false);
      break;
  }
  const bool gzip = coding == BodyCoding::kGzip || coding == BodyCoding::kGzipWithName;
  headers.emplace_back("Content-Encoding", gzip ? "gzip" : "deflate");
}

}  // namespace

CannedResponse CannedResponse::Status(int status) {
  CannedResponse response;
  response.status = status;
  response.body = ErrorPage(status);
  response.headers.emplace_back("Content-Type", "text/html");
  return response;
}

CannedResponse CannedResponse::Text(std::string body, std::string contentType) {
  CannedResponse response;
  response.body = std::move(body);
  response.headers.emplace_back("Content-Type", std::move(contentType));
  return response;
}

// The body is set but empty, unlike an unset body, which makes Decide borrow the default answer's
// body.
CannedResponse CannedResponse::Empty() {
  CannedResponse response;
  response.body = std::string();
  return response;
}

// Starting from Status gives the redirect the HTML error page as its body.
CannedResponse CannedResponse::Redirect(std::string location, int status) {
  CannedResponse response = Status(status);
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

// With body left unset, Decide compresses whatever the default answer would send for the path.
CannedResponse CannedResponse::Encoded(BodyCoding coding, std::optional<std::string> body) {
  CannedResponse response;
  response.coding = coding;
  response.body = std::move(body);
  return response;
}

CannedResponse CannedResponse::Slow(int pieceDelayMs, std::optional<std::string> body) {
  CannedResponse response;
  response.slowPieceDelayMs = pieceDelayMs;
  response.body = std::move(body);
  return response;
}

// untilClose makes SendAnswer omit Content-Length, so the body ends only when the connection
// closes.
CannedResponse CannedResponse::UntilClose(std::string body) {
  CannedResponse response;
  response.body = std::move(body);
  response.untilClose = true;
  return response;
}

Server::Server(ServerOptions options) : options_(std::move(options)) {}

// Stop joins the accept thread and waits until the connection count is zero before members are
// destroyed.
Server::~Server() {
  Stop();
}

bool Server::Start(std::string* error) {
  // errno is read into the message before close can change it, and the socket is closed so a
  // failed Start leaves no descriptor.
  auto fail = [&](const char* what) {
    if (error != nullptr) *error = std::string(what) + ": " + strerror(errno);
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
    return false;
  };
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return fail("socket");
  const int yes = 1;
  // Lets a restarted server bind the same port while old connections linger in TIME_WAIT.
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname reads the chosen port back into port_.
  address.sin_port = htons(options_.port);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail("bind");
  if (listen(listenFd_, 64) != 0) return fail("listen");
  socklen_t length = sizeof address;
  if (getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail("getsockname");
  port_ = ntohs(address.sin_port);
  // Cleared before the thread starts, so a server stopped earlier can start again.
  stopping_.store(false, std::memory_order_release);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void Server::Stop() {
  // Set first so the accept loop and every read, send and slow-body wait return within a poll
  // period, letting the join and wait finish.
  stopping_.store(true, std::memory_order_release);
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Connection threads are detached, so this count, lowered in EndConnection, is the only sign
    // they are done.
    connectionsEnded_.wait(lock, [this] { return openConnections_ == 0; });
  }
  // The listening socket is closed only after the accept thread has exited.
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

std::string Server::HostPort() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::string Server::Url(std::string_view path) const {
  return "http://" + HostPort() + std::string(path);
}

void Server::SetResponse(const std::string& path, CannedResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Keys are matched exactly against the percent-decoded path without its query.
  canned_[path] = std::move(response);
}

void Server::ClearResponses() {
  std::lock_guard<std::mutex> lock(mutex_);
  canned_.clear();
}

void Server::SetLoginAnswer(std::string answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Locked because DefaultAnswer reads it from connection threads.
  options_.loginAnswer = std::move(answer);
}

// A copy, so callers can read it while connections keep appending.
std::vector<RecordedRequest> Server::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void Server::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void Server::AcceptLoop() {
  while (!stopping_.load(std::memory_order_acquire)) {
    pollfd waiting{listenFd_, POLLIN, 0};
    // A timeout or error only loops back to check stopping_.
    if (poll(&waiting, 1, kPollMs) <= 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Counted before the thread exists, so Stop cannot see zero between the accept and the
      // thread's start.
      ++openConnections_;
    }
    try {
      std::thread([this, fd] {
        ServeConnection(fd);
        EndConnection();
      }).detach();
    } catch (const std::system_error&) {
      close(fd);
      EndConnection();
    }
  }
}

void Server::EndConnection() {
  std::lock_guard<std::mutex> lock(mutex_);
  --openConnections_;
  connectionsEnded_.notify_all();
}

void Server::ServeConnection(int fd) {
  RecordedRequest request;
  // Only readable requests are recorded; a failed read is reported with an empty RecordedRequest
  // and answered 400.
  if (ReadRequest(fd, request)) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    const Answer answer = Decide(request);
    if (options_.onAnswer) options_.onAnswer(request, answer.status);
    SendAnswer(fd, answer);
  } else {
    if (options_.onAnswer) options_.onAnswer(RecordedRequest{}, 400);
    SendAnswer(fd, Answer{400, {}, ErrorPage(400), 0, 1, false, std::nullopt});
  }
  // Shutting down the write side sends end of stream, which is how the client learns that an
  // untilClose body is over.
  shutdown(fd, SHUT_WR);
  close(fd);
}

bool Server::ReadRequest(int fd, RecordedRequest& request) {
  std::string& raw = request.raw;
  size_t headEnd = std::string::npos;
  size_t wanted = kMaxHeadBytes;
  int idleMs = 0;
  char buffer[16 * 1024];
  // wanted starts at the head limit and, once the head parses, becomes the exact head plus body
  // size.
  while (raw.size() < wanted) {
    if (stopping_.load(std::memory_order_acquire) || idleMs >= kIdleLimitMs) return false;
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, kPollMs) <= 0) {
      idleMs += kPollMs;
      continue;
    }
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // Zero means the peer closed before the request was complete.
    if (got <= 0) return false;
    idleMs = 0;
    raw.append(buffer, static_cast<size_t>(got));
    if (headEnd == std::string::npos) {
      // The whole buffer is searched, so a blank line split across two reads is still found.
      headEnd = raw.find("\r\n\r\n");
      if (headEnd == std::string::npos) continue;
      std::optional<RequestHead> head = ParseRequestHead(std::string_view(raw).substr(0, headEnd));
      if (!head || head->contentLength > kMaxBodyBytes) return false;
      request.method = head->method;
      request.target = head->target;
      request.path = head->path;
      request.headers = std::move(head->headers);
      // Bytes past the declared body, such as a pipelined request, are cut off by the resize
      // below.
      wanted = headEnd + 4 + head->contentLength;
    }
  }
  // Reached when 64 KiB arrived with no blank line.
  if (headEnd == std::string::npos) return false;
  raw.resize(wanted);
  request.body = raw.substr(headEnd + 4);
  return true;
}

Server::Answer Server::DefaultAnswer(const RecordedRequest& request) {
  // Users are checked only when some are configured; with none, every login post gets loginAnswer.
  if (request.method == "POST" && request.path == kLoginPath) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool accepted = options_.webUsers.empty() || WebLoginAccepted(request.body, options_.webUsers);
    return Answer{200,
                  {{"Content-Type", "text/plain"}},
                  accepted ? options_.loginAnswer : kWebLoginRefused,
                  0,
                  1,
                  false,
                  std::nullopt};
  }
  const std::string_view prefix = kStaticPrefix;
  if (request.method == "GET" && !options_.root.empty() &&
      request.path.compare(0, prefix.size(), prefix) == 0) {
    const std::string relative = request.path.substr(prefix.size());
    // A NUL is refused because it would cut the C string given to stat.
    if (!relative.empty() && !HasParentStep(relative) && relative.find('\0') == std::string::npos) {
      // Root "site" and path "/rvmain/a/b.txt" read "site/a/b.txt", served as text/plain.
      if (std::optional<std::string> bytes = ReadFile(options_.root + "/" + relative)) {
        return Answer{
            200, {{"Content-Type", ContentTypeFor(relative)}}, std::move(*bytes), 0, 1, false, std::nullopt};
      }
    }
  }
  return Answer{404, {{"Content-Type", "text/html"}}, ErrorPage(404), 0, 1, false, std::nullopt};
}

Server::Answer Server::Decide(const RecordedRequest& request) {
  std::optional<CannedResponse> canned;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = canned_.find(request.path);
    // Copied under the lock so SetResponse or ClearResponses may run while this answer is built.
    if (found != canned_.end()) canned = found->second;
  }
  if (!canned) return DefaultAnswer(request);
  Answer answer;
  answer.status = canned->status;
  answer.headers = canned->headers;
  // Without its own body the canned response borrows the default's body, and its headers too when
  // it set no Content-Type; the default's status is not taken.
  if (canned->body) {
    answer.body = *canned->body;
  } else {
    Answer fallback = DefaultAnswer(request);
    answer.body = std::move(fallback.body);
    if (FindHeader(answer.headers, "Content-Type").empty()) {
      for (auto& header : fallback.headers) answer.headers.push_back(std::move(header));
    }
  }
  // Compression follows the body choice, so a borrowed file or 404 page is compressed too.
  Encode(canned->coding, answer.body, answer.headers);
  answer.slowPieceDelayMs = canned->slowPieceDelayMs;
  // A piece size of 0 would never advance the send loop, so it becomes 1.
  answer.slowPieceBytes = canned->slowPieceBytes == 0 ? 1 : canned->slowPieceBytes;
  answer.untilClose = canned->untilClose;
  answer.announcedLength = canned->announcedLength;
  return answer;
}

void Server::SendAnswer(int fd, const Answer& answer) {
  // announcedLength can make Content-Length differ from the bytes actually sent.
  const uint64_t length = answer.announcedLength.value_or(answer.body.size());
  if (!SendAll(fd, ResponseHead(answer.status, length, answer.headers, !answer.untilClose))) return;
  // Each piece waits slowPieceDelayMs in 10 ms sleeps, so a stop cuts it short; 200 ms pieces of 1
  // byte take about 10 s for a 50-byte body.
  if (answer.slowPieceDelayMs <= 0) {
    SendAll(fd, answer.body);
    return;
  }
  for (size_t sent = 0; sent < answer.body.size(); sent += answer.slowPieceBytes) {
    for (int waited = 0; waited < answer.slowPieceDelayMs; waited += 10) {
      if (stopping_.load(std::memory_order_acquire)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // substr clamps the last piece to whatever remains.
    if (!SendAll(fd, std::string_view(answer.body).substr(sent, answer.slowPieceBytes))) return;
  }
}

bool Server::SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_.load(std::memory_order_acquire)) return false;
    pollfd waiting{fd, POLLOUT, 0};
    // A socket that stays unwritable keeps this loop polling until stopping_ is set.
    if (poll(&waiting, 1, kPollMs) <= 0) continue;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

}  // namespace standin
