#include "engine/net/socket_client.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/net/tcp.h"

namespace VL3D {

namespace net = platform::net;

// The state one connect attempt works on. The attempt thread owns the socket
// until it publishes the outcome; after that the game thread takes it. The
// client and the thread share this record, so neither outlives the other's
// view of it.
struct SocketClient::Attempt {
  enum : int { kRunning, kSucceeded, kFailed };
  std::string host;
  uint16_t port = 0;
  int timeoutMs = 0;
  net::CancelSignal cancel;
  std::atomic<int> outcome{kRunning};
  int socket = net::kNoSocket;  // written before outcome (release), read after (acquire)
};

HRESULT SocketClientStartup() {
  return S_OK;
}

SocketClient::~SocketClient() {
  CancelAttempt(true);
  if (socket_ != net::kNoSocket) net::CloseSocket(socket_);
}

HRESULT SocketClientConnect(SocketClient& client, const char* host, uint16_t port, SocketReceiver* receiver) {
  if (host == nullptr || port == 0 || receiver == nullptr || client.connecting_ || client.connected_ ||
      client.socket_ != net::kNoSocket) {
    return E_UNEXPECTED;
  }
  client.FinishRetiredAttempt();  // a cancelled attempt ends here at the latest
  client.receiver_ = receiver;
  client.framer_.Reset();

  auto attempt = std::make_shared<SocketClient::Attempt>();
  attempt->host.assign(host, strnlen(host, SocketClient::kMaxHostLength));
  attempt->port = port;
  attempt->timeoutMs = client.connectTimeoutMs_;
  try {
    client.attemptThread_ = std::thread([attempt] {
      int s = net::ConnectTcp(attempt->host, attempt->port, attempt->cancel, attempt->timeoutMs);
      attempt->socket = s;
      attempt->outcome.store(
          s == net::kNoSocket ? SocketClient::Attempt::kFailed : SocketClient::Attempt::kSucceeded,
          std::memory_order_release);
    });
  } catch (...) {
    return E_FAIL;
  }
  client.attempt_ = std::move(attempt);
  client.connecting_ = true;
  client.connectFailed_ = false;
  return S_OK;
}

void SocketClient::CancelAttempt(bool wait) {
  if (attempt_) {
    attempt_->cancel.Raise();
    // Finish an earlier cancelled attempt before one more is put aside.
    FinishRetiredAttempt();
    retired_ = std::move(attempt_);
    retiredThread_ = std::move(attemptThread_);
  }
  if (wait) FinishRetiredAttempt();
}

void SocketClient::FinishRetiredAttempt() {
  if (retiredThread_.joinable()) retiredThread_.join();
  if (retired_ && retired_->outcome.load(std::memory_order_acquire) == Attempt::kSucceeded) {
    // It connected just before the cancel arrived: nobody took the socket.
    net::CloseSocket(retired_->socket);
  }
  retired_.reset();
}

bool SocketClient::AllocateBuffers() {
  if (!framer_.Allocate()) return false;
  sendBuffer_.reset(new (std::nothrow) uint8_t[kInitialSendCapacity]);
  if (!sendBuffer_) return false;
  sendCapacity_ = kInitialSendCapacity;
  pendingStart_ = pendingLength_ = 0;
  return true;
}

void SocketClient::ReportAttemptOutcome() {
  int outcome = attempt_->outcome.load(std::memory_order_acquire);
  if (outcome == Attempt::kRunning) return;
  attemptThread_.join();
  int s = attempt_->socket;
  attempt_.reset();
  connecting_ = false;
  if (outcome == Attempt::kSucceeded && AllocateBuffers()) {
    socket_ = s;
    connected_ = true;
    connectFailed_ = false;
    receiver_->OnConnected();
    return;
  }
  if (outcome == Attempt::kSucceeded) net::CloseSocket(s);
  ReleaseBuffers();
  connected_ = false;
  connectFailed_ = true;
  receiver_->OnConnectError();
}

void SocketClientPoll(SocketClient& client) {
  if (client.connecting_ && client.attempt_) {
    client.ReportAttemptOutcome();
    return;
  }
  if (client.socket_ == net::kNoSocket || client.CloseIfStalled()) return;
  unsigned ready = net::CheckReady(client.socket_, client.pendingLength_ > 0);
  uint64_t closes = client.closeCount_;
  if (ready & net::kReadable) client.ReceiveLoop();
  if (closes != client.closeCount_) return;
  if (ready & net::kWritable) client.FlushAll();
  if (closes != client.closeCount_) return;
  if ((ready & net::kHangUp) && !(ready & net::kReadable)) SocketClientClose(client);
}

void SocketClient::ReceiveLoop() {
  const uint64_t closes = closeCount_;
  platform::Clock& clock = clock_ != nullptr ? *clock_ : platform::SystemClock();
  const int64_t started = clock.Counter();
  const int64_t budget = kMaxDeliveryMicrosecondsPerPoll * clock.Frequency() / 1'000'000;
  for (int delivered = 0; delivered < kMaxPacketsPerPoll;) {
    net::IoResult r = net::Receive(socket_, framer_.WritePosition(), framer_.BytesExpected());
    if (r.status == net::IoStatus::kClosed || r.status == net::IoStatus::kReset) {
      SocketClientClose(*this);
      return;
    }
    if (r.status != net::IoStatus::kOk) return;
    if (!framer_.Advance(r.count)) continue;
    delivering_ = true;
    receiver_->OnReceive(framer_.Packet(), framer_.PacketLength());
    delivering_ = false;
    ++delivered;
    if (closes == closeCount_) CloseIfStalled();
    if (closes != closeCount_) {
      // Closed by the receiver: the buffer was kept for the call only.
      if (!connected_) framer_.Release();
      return;
    }
    framer_.Next();
    if (clock.Counter() - started >= budget) return;
  }
}

HRESULT SocketClientSend(SocketClient& client, const void* packet, size_t length) {
  if (!client.connected_ || client.socket_ == net::kNoSocket) return E_UNEXPECTED;
  if (packet == nullptr || length < 2) return E_HANDLE;
  const uint8_t* bytes = static_cast<const uint8_t*>(packet);
  // The length field is 16 bits: a longer packet cannot describe itself.
  if (length > 0xFFFF || static_cast<size_t>(bytes[0] | bytes[1] << 8) != length) return E_UNEXPECTED;
  if (client.sendStalled_) return E_ABORT;
  if (client.pendingLength_ + length > SocketClient::kMaxPendingSendBytes) {
    std::fprintf(stderr, "the server stopped reading (%zu bytes wait to be sent): the connection is lost\n",
                 client.pendingLength_);
    // Closing here would reset the sender's state under it (a controller
    // in the middle of a handler or a request): the end of the receiver
    // call in progress, or the next poll, closes.
    client.sendStalled_ = true;
    return E_ABORT;
  }
  if (!client.Queue(bytes, length)) return E_OUTOFMEMORY;
  client.FlushOnce();
  return S_OK;
}

bool SocketClient::CloseIfStalled() {
  if (!sendStalled_) return false;
  SocketClientClose(*this);
  return true;
}

bool SocketClient::Queue(const uint8_t* packet, size_t length) {
  uint8_t* buffer = sendBuffer_.get();
  if (pendingStart_ + pendingLength_ + length <= sendCapacity_) {
    std::memcpy(buffer + pendingStart_ + pendingLength_, packet, length);
  } else if (sendCapacity_ - pendingLength_ >= length) {
    std::memmove(buffer, buffer + pendingStart_, pendingLength_);
    pendingStart_ = 0;
    std::memcpy(buffer + pendingLength_, packet, length);
  } else {
    uint64_t capacity = uint64_t{sendCapacity_} * 2;
    uint64_t needed = (uint64_t{pendingLength_} + length) * 2;
    if (needed >= capacity) capacity = needed;
    // The pending bytes never pass their bound, so neither does the buffer.
    capacity = std::min<uint64_t>(capacity, kMaxPendingSendBytes);
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
    if (!grown) return false;
    std::memcpy(grown.get(), buffer + pendingStart_, pendingLength_);
    std::memcpy(grown.get() + pendingLength_, packet, length);
    sendBuffer_ = std::move(grown);
    sendCapacity_ = capacity;
    pendingStart_ = 0;
  }
  pendingLength_ += length;
  return true;
}

bool SocketClient::FlushOnce() {
  if (pendingLength_ == 0) return true;
  net::IoResult r = net::Send(socket_, sendBuffer_.get() + pendingStart_, pendingLength_);
  if (r.status == net::IoStatus::kOk) {
    pendingStart_ += r.count;
    pendingLength_ -= r.count;
    if (pendingLength_ == 0) pendingStart_ = 0;
    return true;
  }
  if (r.status == net::IoStatus::kClosed || r.status == net::IoStatus::kReset) {
    SocketClientClose(*this);
    return false;
  }
  return true;  // a pause: the bytes wait for the next write readiness
}

void SocketClient::FlushAll() {
  while (pendingLength_ > 0) {
    size_t before = pendingLength_;
    if (!FlushOnce() || pendingLength_ == before) return;
  }
}

void SocketClient::ReleaseBuffers() {
  // A packet being delivered stays readable until the receiver returns.
  if (!delivering_) framer_.Release();
  sendBuffer_.reset();
  sendCapacity_ = pendingStart_ = pendingLength_ = 0;
}

void SocketClientClose(SocketClient& client) {
  bool wasAttempting = client.connecting_ && client.attempt_;
  if (client.socket_ == net::kNoSocket && !wasAttempting) return;
  if (wasAttempting) client.CancelAttempt(false);
  if (client.socket_ != net::kNoSocket) net::CloseSocket(client.socket_);
  client.socket_ = net::kNoSocket;
  client.connecting_ = client.connected_ = client.connectFailed_ = client.sendStalled_ = false;
  client.framer_.Reset();
  client.ReleaseBuffers();
  ++client.closeCount_;
  client.receiver_->OnDisconnect();
}

}  // namespace VL3D
