// The engine's TCP client for the community server: one connection, opened on
// a short-lived thread and then driven from the game thread by
// SocketClientPoll once per frame. Incoming bytes are framed into packets (u16 total length first) and
// handed whole to a SocketReceiver; outgoing packets are queued in a growing
// send buffer and flushed whenever the socket takes them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/net/packet_framer.h"
#include "engine/net/socket_receiver.h"
#include "platform/clock/clock.h"
#include "platform/core/result.h"

namespace VL3D {

// Starts the process's socket layer once; 0 (nothing to start on this
// platform, kept for the callers' sequence).
HRESULT SocketClientStartup();

class SocketClient {
 public:
  static constexpr size_t kInitialSendCapacity = 65536;
  // Longer host names are cut to this many bytes.
  static constexpr size_t kMaxHostLength = 127;
  // An attempt whose peer does not answer fails after this long, as the
  // HTTP connect does.
  static constexpr int kConnectTimeoutMs = 15'000;
  // Packets one poll hands to the receiver at most. What a server sends
  // faster than that waits in the socket for the next frames, so a flood
  // of packets costs frames their share of it rather than one frame all
  // of it (and the stop request is seen between frames).
  static constexpr int kMaxPacketsPerPoll = 256;
  // Time one poll may spend handing packets on, in microseconds: a few
  // packets whose handling is slow (a long whisper laid out, a crowd's
  // avatars loaded) leave the rest to the next frames as well. The poll
  // always hands on at least one, so a slow receiver still progresses.
  static constexpr int64_t kMaxDeliveryMicrosecondsPerPoll = 10'000;
  // Bytes waiting to be sent at most. The client sends little (requests,
  // chat, movement); a peer that lets this much pile up has stopped reading,
  // and the connection counts as lost rather than growing without end.
  static constexpr size_t kMaxPendingSendBytes = size_t{8} << 20;

  // A new client is idle: no socket, no flags, no buffers, framing at the
  // length field.
  SocketClient() = default;
  // Cancels an attempt and closes the connection without calling the receiver.
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  // The bound of the next attempts (tests shorten it).
  void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
  // The clock that measures a poll's delivery time (tests use a fake one).
  void SetClock(platform::Clock* clock) { clock_ = clock; }

  bool Connecting() const { return connecting_; }
  bool Connected() const { return connected_; }
  bool ConnectFailed() const { return connectFailed_; }
  size_t PendingSendBytes() const { return pendingLength_; }
  // True from a send the bound refused until the close that follows it.
  bool SendStalled() const { return sendStalled_; }
  size_t SendCapacity() const { return sendCapacity_; }

 private:
  friend HRESULT SocketClientConnect(SocketClient&, const char*, uint16_t, SocketReceiver*);
  friend void SocketClientPoll(SocketClient&);
  friend HRESULT SocketClientSend(SocketClient&, const void*, size_t);
  friend void SocketClientClose(SocketClient&);
  struct Attempt;

  void ReportAttemptOutcome();
  void ReceiveLoop();
  // False when the connection was closed while flushing.
  bool FlushOnce();
  void FlushAll();
  bool Queue(const uint8_t* packet, size_t length);
  // Closes a connection whose peer stopped reading; true when it did.
  bool CloseIfStalled();
  bool AllocateBuffers();
  void ReleaseBuffers();
  // Tells a running attempt to stop; its thread is joined now (wait) or at
  // the next Connect, so Close never waits for a slow name look-up.
  void CancelAttempt(bool wait);
  void FinishRetiredAttempt();

  int socket_ = -1;
  int connectTimeoutMs_ = kConnectTimeoutMs;
  platform::Clock* clock_ = nullptr;  // the system clock when null
  bool connecting_ = false;
  bool connected_ = false;
  bool connectFailed_ = false;
  SocketReceiver* receiver_ = nullptr;

  PacketFramer framer_;
  // Raised by Close: a receiver call made inside the receive loop closed the
  // connection, so the loop must stop touching it.
  uint64_t closeCount_ = 0;
  bool delivering_ = false;
  // Set when the pending bytes reached their bound: nothing more is queued,
  // and the connection is closed (and reported) once no receiver call is
  // running, at the latest by the next poll.
  bool sendStalled_ = false;

  std::unique_ptr<uint8_t[]> sendBuffer_;
  size_t sendCapacity_ = 0;
  size_t pendingStart_ = 0;
  size_t pendingLength_ = 0;

  std::shared_ptr<Attempt> attempt_;
  std::thread attemptThread_;
  std::shared_ptr<Attempt> retired_;
  std::thread retiredThread_;
};

// Starts an attempt on a new thread. E_UNEXPECTED for a null host, port 0,
// no receiver, or while an attempt or a connection is under way; E_FAIL when
// the thread cannot be made.
HRESULT SocketClientConnect(SocketClient& client, const char* host, uint16_t port, SocketReceiver* receiver);

// Game thread, every frame: reports the attempt's outcome, then receives
// whole packets and flushes pending sends.
void SocketClientPoll(SocketClient& client);

// Queues one packet (its first u16 must equal length) and tries to send it.
// E_ABORT when the peer has stopped reading (the pending bytes would pass
// their bound): the packet is not queued and the connection is closed as
// lost.
HRESULT SocketClientSend(SocketClient& client, const void* packet, size_t length);

// Closes the connection, or cancels an attempt, and calls OnDisconnect.
void SocketClientClose(SocketClient& client);

}  // namespace VL3D
