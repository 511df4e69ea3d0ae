// A small stand-in for the community server, for tests and local runs. It
// listens on 127.0.0.1, frames packets like the client does, and hands each
// one to the handler registered for its message id. Services (login, and
// whatever else a test needs) are separate files that register handlers.
// Everything runs on the server's own thread; the public operations marked
// "any thread" may be called while it runs.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/packet_framer.h"
#include "platform/net/tcp.h"

namespace community_server {

using Bytes = std::vector<uint8_t>;

// One client connection (server thread only).
class Session {
 public:
  uint32_t Id() const { return id_; }
  // Queues bytes for the client (a whole packet, or any bytes at all).
  void Send(const Bytes& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  // Closes once the queued bytes are out (reset: at once, with a reset).
  void Close(bool reset = false) {
    closing_ = true;
    reset_ = reset;
  }
  // Stops reading and writing (the client's sends pile up in the kernel).
  void Stall() { stalled_ = true; }

  // Filled in by the login service.
  uint32_t userId = 0;
  std::string userName;

 private:
  friend class CommunityServer;
  uint32_t id_ = 0;
  int socket_ = platform::net::kNoSocket;
  VL3D::PacketFramer framer_;
  Bytes out_;
  bool closing_ = false;
  bool reset_ = false;
  bool stalled_ = false;
};

using Handler = std::function<void(Session& session, const uint8_t* packet, uint16_t length)>;
using SessionHook = std::function<void(Session& session)>;
using LogSink = std::function<void(const std::string& line)>;

class CommunityServer {
 public:
  CommunityServer();
  ~CommunityServer();
  CommunityServer(const CommunityServer&) = delete;
  CommunityServer& operator=(const CommunityServer&) = delete;

  // Before Start: the handler of one message id, and hooks run on accept.
  void Handle(uint16_t id, Handler handler);
  void OnAccept(SessionHook hook);
  // Before Start: hooks run when a session ends, before it is dropped.
  void OnClose(SessionHook hook);
  // Before Start: where the services report what they do, one line each
  // (without a line end).
  void SetLog(LogSink sink) { log_ = std::move(sink); }

  // Listens (port 0: an ephemeral port) and starts the server thread.
  bool Start(uint16_t port = 0);
  uint16_t Port() const { return port_; }
  void Stop();

  // Any thread: runs fn on the server thread for every open session.
  void ForEachSession(SessionHook fn);
  // Server thread: runs fn at once for every session that is not closing.
  void EachOpenSession(const SessionHook& fn);
  // Server thread: one line for the log; nothing when no log is set.
  void Log(const std::string& line) const {
    if (log_) log_(line);
  }
  // Any thread: the number of sessions accepted so far, and of those open.
  size_t AcceptedCount() const;
  size_t OpenCount() const;
  // Any thread: every packet received so far with that message id.
  std::vector<Bytes> Received(uint16_t id) const;
  // Any thread: waits until `count` packets of that id have arrived.
  bool WaitForPackets(uint16_t id, size_t count, int timeoutMs) const;

 private:
  void Run();
  void Accept();
  void ReadFrom(Session& session);
  void Dispatch(Session& session, const uint8_t* packet, uint16_t length);
  void FlushTo(Session& session);
  // Runs the close hooks of the sessions that ended or finished closing and
  // drops them.
  void DropFinishedSessions();
  void RunCommands();

  std::map<uint16_t, Handler> handlers_;
  std::vector<SessionHook> acceptHooks_;
  std::vector<SessionHook> closeHooks_;
  LogSink log_;
  int listener_ = platform::net::kNoSocket;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<Session>> sessions_;
  uint32_t nextSessionId_ = 1;
  platform::net::CancelSignal wake_;
  bool stopping_ = false;  // server thread only
  std::thread thread_;

  mutable std::mutex mutex_;  // guards everything below
  std::vector<SessionHook> commands_;
  bool stopRequested_ = false;
  size_t accepted_ = 0;
  size_t open_ = 0;
  std::map<uint16_t, std::vector<Bytes>> received_;
};

// Little-endian helpers for building packets.
void PutU16(Bytes& b, size_t offset, uint16_t value);
void PutU32(Bytes& b, size_t offset, uint32_t value);
uint16_t GetU16(const uint8_t* p);
uint32_t GetU32(const uint8_t* p);
// Copies at most `width` bytes of text; the rest of the field stays as it is.
void PutText(Bytes& b, size_t offset, size_t width, const std::string& text);
// A zeroed packet of `length` bytes with its length and id filled in.
Bytes MakePacket(uint16_t length, uint16_t id);

}  // namespace community_server
