// TCP sockets over POSIX: IPv4 streams, non-blocking I/O without SIGPIPE, a
// zero-wait readiness check, and a connect that another thread can cancel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::net {

inline constexpr int kNoSocket = -1;

// The outcome of one send or receive call.
enum class IoStatus {
  kOk,          // bytes moved (count > 0)
  kWouldBlock,  // nothing now; try again on the next readiness
  kClosed,      // the peer closed the connection (a receive of 0 bytes)
  kReset,       // the connection was reset or broken
  kError,       // any other failure; treated as a pause by callers
};

struct IoResult {
  IoStatus status = IoStatus::kError;
  size_t count = 0;
};

// Readiness bits of CheckReady.
inline constexpr unsigned kReadable = 1;
inline constexpr unsigned kWritable = 2;
inline constexpr unsigned kHangUp = 4;  // closed by the peer or in error

IoResult Receive(int socket, void* buffer, size_t size);
IoResult Send(int socket, const void* data, size_t size);

// Tests the socket without waiting; wantWrite adds the writable test.
unsigned CheckReady(int socket, bool wantWrite);

void CloseSocket(int socket);

// Lets one thread wake another that waits in a cancellable call.
class CancelSignal {
 public:
  CancelSignal();
  ~CancelSignal();
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;
  bool Valid() const { return fd_ >= 0; }
  void Raise();
  bool IsRaised() const;
  // Lowers the signal again (for a signal used as a wake-up).
  void Clear();
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// How long a connect may wait for the peer's answer: a host that drops the
// handshake would otherwise hold the attempt for the system's two minutes.
inline constexpr int kDefaultConnectTimeoutMs = 15'000;

// Resolves host (a name or a dotted address) to its first IPv4 address and
// connects a new non-blocking TCP socket to it. Blocks the calling thread
// until connected, refused, cancelled or timeoutMs passed. Returns the
// socket, or kNoSocket on any failure (nothing is left open then).
int ConnectTcp(const std::string& host, uint16_t port, const CancelSignal& cancel,
               int timeoutMs = kDefaultConnectTimeoutMs);

// A listening socket on 127.0.0.1 (port 0: an ephemeral port). kNoSocket on
// failure; the port actually bound is stored in boundPort.
int ListenLoopback(uint16_t port, uint16_t& boundPort);

// Accepts one pending connection as a non-blocking socket, or kNoSocket.
int AcceptConnection(int listener);

// One socket of a PollSockets call; ready receives the kReadable, kWritable
// and kHangUp bits.
struct PollEntry {
  int socket = kNoSocket;
  bool wantRead = true;
  bool wantWrite = false;
  unsigned ready = 0;
};

// Waits at most timeoutMs (-1: no limit) until a socket is ready or the
// signal is raised. Returns false on a failure of the wait itself.
bool PollSockets(PollEntry* entries, size_t count, int timeoutMs, const CancelSignal* cancel);

// Waits at most timeoutMs for the socket to become readable (or the signal).
bool WaitReadable(int socket, int timeoutMs, const CancelSignal* cancel = nullptr);

// Sets the kernel's send buffer size (for tests of partial sends).
void SetSendBufferSize(int socket, int bytes);
void SetReceiveBufferSize(int socket, int bytes);

// Closes with a reset instead of an orderly end (SO_LINGER 0).
void CloseWithReset(int socket);

}  // namespace platform::net
