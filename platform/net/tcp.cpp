/*
 * Wraps POSIX sockets for non-blocking TCP. Send and receive return an IoStatus instead of raising
 * errors, and readiness checks turn poll flags into kReadable, kWritable and kHangUp bits.
 * Connects and waits can be cut short by a CancelSignal, which holds an eventfd counter. Raise
 * makes it readable, Clear reads it back to zero, and each wait given one polls its descriptor
 * with the sockets.
 */
#include "platform/net/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace platform::net {
namespace {

IoStatus StatusOfErrno(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    // An interrupted call is reported like a full buffer, so the caller simply tries again.
    case EINTR:
      return IoStatus::kWouldBlock;
    case ECONNRESET:
    case EPIPE:
    case ENOTCONN:
    case ETIMEDOUT:
    case ECONNABORTED:
      return IoStatus::kReset;
    default:
      return IoStatus::kError;
  }
}

bool ResolveIPv4(const std::string& host, uint16_t port, sockaddr_in& out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  // Only IPv4 is asked for and the first result is taken; no service is given, so the port is set
  // afterwards in network order.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  std::memcpy(&out, found->ai_addr, sizeof out);
  out.sin_port = htons(port);
  freeaddrinfo(found);
  return true;
}

}  // namespace

IoResult Receive(int socket, void* buffer, size_t size) {
  ssize_t n = ::recv(socket, buffer, size, MSG_DONTWAIT);
  if (n > 0) return {IoStatus::kOk, static_cast<size_t>(n)};
  // recv returns 0 for an orderly close and also for a zero-length request; only the second is not
  // a close.
  if (n == 0) return {size == 0 ? IoStatus::kWouldBlock : IoStatus::kClosed, 0};
  return {StatusOfErrno(errno), 0};
}

IoResult Send(int socket, const void* data, size_t size) {
  // MSG_NOSIGNAL turns a write to a closed peer into EPIPE, reported as kReset, instead of a
  // signal.
  ssize_t n = ::send(socket, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n > 0) return {IoStatus::kOk, static_cast<size_t>(n)};
  if (n == 0) return {IoStatus::kClosed, 0};
  return {StatusOfErrno(errno), 0};
}

unsigned CheckReady(int socket, bool wantWrite) {
  pollfd p{socket, static_cast<short>(POLLIN | POLLRDHUP | (wantWrite ? POLLOUT : 0)), 0};
  // A zero timeout makes this a check, not a wait; a poll error reads as nothing ready.
  if (::poll(&p, 1, 0) <= 0) return 0;
  unsigned ready = 0;
  // POLLRDHUP counts as readable, so a peer's shutdown shows up as the next Receive returning
  // kClosed.
  if (p.revents & (POLLIN | POLLRDHUP)) ready |= kReadable;
  if (p.revents & POLLOUT) ready |= kWritable;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ready |= kHangUp;
  return ready;
}

void CloseSocket(int socket) {
  if (socket >= 0) ::close(socket);
}

// If eventfd fails, fd_ stays negative and IsRaised reports true.
CancelSignal::CancelSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelSignal::~CancelSignal() {
  if (fd_ >= 0) ::close(fd_);
}

void CancelSignal::Raise() {
  uint64_t one = 1;
  // Each Raise adds 1; one Clear reads the whole count back to zero.
  if (fd_ >= 0) (void)!::write(fd_, &one, sizeof one);
}

bool CancelSignal::IsRaised() const {
  pollfd p{fd_, POLLIN, 0};
  return fd_ < 0 || (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN));
}

int ConnectTcp(const std::string& host, uint16_t port, const CancelSignal& cancel, int timeoutMs) {
  sockaddr_in address{};
  // Cancellation is checked again after the name lookup, which can block.
  if (!cancel.Valid() || !ResolveIPv4(host, port, address) || cancel.IsRaised()) return kNoSocket;
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (s < 0) return kNoSocket;
  int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return s;
  if (errno != EINPROGRESS) {
    ::close(s);
    return kNoSocket;
  }
  pollfd waits[2] = {{s, POLLOUT, 0}, {cancel.Fd(), POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The remaining time is recomputed each pass, so an interrupted poll does not extend the
    // deadline; a timeout of 0 or less fails at once.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    int n = ::poll(waits, 2, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || (waits[1].revents & POLLIN)) break;
    // Writable or error means the attempt ended; SO_ERROR 0 tells success from a refused
    // connection.
    if (waits[0].revents) {
      int error = 0;
      socklen_t size = sizeof error;
      if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return s;
      break;
    }
  }
  ::close(s);
  return kNoSocket;
}

// Port 0 lets the system choose, and getsockname reports the choice through boundPort.
int ListenLoopback(uint16_t port, uint16_t& boundPort) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (s < 0) return kNoSocket;
  int one = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The system's longest queue: a burst of logins (a crowd of users who
  // connect at once) must not overflow it, or the peers whose handshakes
  // are dropped sit connected to nothing, waiting for the first packet.
  if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s, SOMAXCONN) != 0 || ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(s);
    return kNoSocket;
  }
  boundPort = ntohs(address.sin_port);
  return s;
}

int AcceptConnection(int listener) {
  int s = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (s < 0) return kNoSocket;
  int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return s;
}

bool PollSockets(PollEntry* entries, size_t count, int timeoutMs, const CancelSignal* cancel) {
  std::vector<pollfd> waits;
  waits.reserve(count + 1);
  for (size_t i = 0; i < count; ++i) {
    short events = static_cast<short>((entries[i].wantRead ? POLLIN | POLLRDHUP : 0) |
                                      (entries[i].wantWrite ? POLLOUT : 0));
    waits.push_back({entries[i].socket, events, 0});
  }
  // The cancel descriptor goes last and is not reported back; it only wakes the poll early.
  if (cancel) waits.push_back({cancel->Fd(), POLLIN, 0});
  int n = ::poll(waits.data(), waits.size(), timeoutMs);
  // An interrupted poll returns true with every entry's ready set to 0.
  if (n < 0 && errno != EINTR) return false;
  for (size_t i = 0; i < count; ++i) {
    short r = n > 0 ? waits[i].revents : 0;
    entries[i].ready = ((r & (POLLIN | POLLRDHUP)) ? kReadable : 0u) | ((r & POLLOUT) ? kWritable : 0u) |
                       ((r & (POLLHUP | POLLERR | POLLNVAL)) ? kHangUp : 0u);
  }
  return true;
}

void CancelSignal::Clear() {
  uint64_t value = 0;
  if (fd_ >= 0) (void)!::read(fd_, &value, sizeof value);
}

bool WaitReadable(int socket, int timeoutMs, const CancelSignal* cancel) {
  pollfd waits[2] = {{socket, POLLIN, 0}, {cancel ? cancel->Fd() : -1, POLLIN, 0}};
  int n = ::poll(waits, cancel ? 2 : 1, timeoutMs);
  // Only the socket's flags are read, so a cancel wake and a timeout both give false.
  return n > 0 && (waits[0].revents & (POLLIN | POLLHUP | POLLERR));
}

void SetSendBufferSize(int socket, int bytes) {
  ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

void SetReceiveBufferSize(int socket, int bytes) {
  ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void CloseWithReset(int socket) {
  if (socket < 0) return;
  // Linger on with time 0 makes close discard unsent data and reset the connection.
  linger l{1, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(socket);
}

}  // namespace platform::net
