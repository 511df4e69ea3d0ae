/*
 * Runs the server loop on its own thread. Each pass polls the listener and the sessions, runs
 * queued commands, accepts connections, frames and dispatches incoming packets to handlers,
 * flushes queued output and drops finished sessions. Other threads reach it only through the state
 * mutex_ guards: queued commands, the stop request, counters and the record of received packets,
 * with wake_ cutting a poll short. Registration must come before Start, and Stop joins the thread
 * before closing sockets.
 */
#include "tools/community-server/server.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace community_server {

namespace net = platform::net;

void PutU16(Bytes& b, size_t offset, uint16_t value) {
  // Writes past the end are skipped silently, leaving the buffer unchanged.
  if (offset + 2 > b.size()) return;
  b[offset] = static_cast<uint8_t>(value);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(Bytes& b, size_t offset, uint32_t value) {
  if (offset + 4 > b.size()) return;
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutText(Bytes& b, size_t offset, size_t width, const std::string& text) {
  if (offset > b.size()) return;
  // Copies the smallest of text length, width and room left, adding no terminator. Example: in a
  // 10-byte buffer at offset 8 with width 16, at most 2 bytes are copied.
  std::memcpy(b.data() + offset, text.data(), std::min({text.size(), width, b.size() - offset}));
}

uint16_t GetU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

Bytes MakePacket(uint16_t length, uint16_t id) {
  Bytes b(length, 0);
  PutU16(b, 0, length);
  PutU16(b, 2, id);
  return b;
}

CommunityServer::CommunityServer() = default;

CommunityServer::~CommunityServer() {
  Stop();
}

void CommunityServer::Handle(uint16_t id, Handler handler) {
  handlers_[id] = std::move(handler);
}

void CommunityServer::OnAccept(SessionHook hook) {
  acceptHooks_.push_back(std::move(hook));
}

void CommunityServer::OnClose(SessionHook hook) {
  closeHooks_.push_back(std::move(hook));
}

bool CommunityServer::Start(uint16_t port) {
  if (thread_.joinable() || !wake_.Valid()) return false;
  // ListenLoopback writes the bound port into port_, which is how a request for port 0 learns the
  // port it got.
  listener_ = net::ListenLoopback(port, port_);
  if (listener_ == net::kNoSocket) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void CommunityServer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = true;
  }
  // Raising wake_ ends the current poll early; the loop sees the request in RunCommands and exits
  // after that pass.
  wake_.Raise();
  thread_.join();
  // Sessions still left here are closed without running the close hooks.
  for (auto& s : sessions_) net::CloseSocket(s->socket_);
  sessions_.clear();
  net::CloseSocket(listener_);
  listener_ = net::kNoSocket;
}

void CommunityServer::ForEachSession(SessionHook fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(std::move(fn));
  }
  // The command waits for the next pass and then runs for every session in the list, including
  // closing ones.
  wake_.Raise();
}

size_t CommunityServer::AcceptedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

size_t CommunityServer::OpenCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

std::vector<Bytes> CommunityServer::Received(uint16_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = received_.find(id);
  return it == received_.end() ? std::vector<Bytes>{} : it->second;
}

bool CommunityServer::WaitForPackets(uint16_t id, size_t count, int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Each check copies the recorded packets, and the loop sleeps 2 ms between checks.
  while (Received(id).size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void CommunityServer::Run() {
  while (!stopping_) {
    std::vector<net::PollEntry> entries(1 + sessions_.size());
    entries[0].socket = listener_;
    for (size_t i = 0; i < sessions_.size(); ++i) {
      Session& s = *sessions_[i];
      entries[i + 1].socket = s.socket_;
      // Stalled sessions stay in the poll list with no interest set, which keeps entry i+1 aligned
      // with session i.
      entries[i + 1].wantRead = !s.stalled_;
      entries[i + 1].wantWrite = !s.stalled_ && !s.out_.empty();
    }
    net::PollSockets(entries.data(), entries.size(), 100, &wake_);
    wake_.Clear();
    // Commands run before Accept, so they see only sessions that existed at the poll.
    RunCommands();
    if (entries[0].ready & net::kReadable) Accept();
    // Sessions Accept appends have no entry, and the bound on entries keeps them out of this pass.
    // Nothing before this point erases sessions, so the indexes still match.
    for (size_t i = 0; i < entries.size() - 1 && i < sessions_.size(); ++i) {
      Session& s = *sessions_[i];
      if (!s.stalled_ && (entries[i + 1].ready & (net::kReadable | net::kHangUp))) ReadFrom(s);
    }
    for (auto& s : sessions_) {
      if (!s->stalled_) FlushTo(*s);
    }
    DropFinishedSessions();
  }
}

void CommunityServer::EachOpenSession(const SessionHook& fn) {
  for (auto& s : sessions_) {
    if (!s->closing_ && s->socket_ != net::kNoSocket) fn(*s);
  }
}

void CommunityServer::DropFinishedSessions() {
  for (size_t i = 0; i < sessions_.size();) {
    Session& s = *sessions_[i];
    // A session is done when its socket is gone, or when it is closing and either its output has
    // been sent or it asked for a reset, which discards unsent bytes.
    bool done = s.socket_ == net::kNoSocket || (s.closing_ && (s.out_.empty() || s.reset_));
    if (!done) {
      ++i;
      continue;
    }
    // Hooks run before the close and the erase, so they still see the session's user fields.
    for (auto& hook : closeHooks_) hook(s);
    if (s.socket_ != net::kNoSocket) {
      if (s.reset_) {
        net::CloseWithReset(s.socket_);
      } else {
        net::CloseSocket(s.socket_);
      }
    }
    // i is not advanced after an erase, because the next session has moved into slot i.
    sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(i));
    std::lock_guard<std::mutex> lock(mutex_);
    --open_;
  }
}

void CommunityServer::RunCommands() {
  std::vector<SessionHook> commands;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping under the lock lets commands run without holding it; commands queued in the
    // meantime wait for the next pass.
    commands.swap(commands_);
    if (stopRequested_) stopping_ = true;
  }
  for (auto& command : commands) {
    for (auto& s : sessions_) command(*s);
  }
}

void CommunityServer::Accept() {
  for (;;) {
    int socket = net::AcceptConnection(listener_);
    if (socket == net::kNoSocket) return;
    auto session = std::make_unique<Session>();
    session->id_ = nextSessionId_++;
    session->socket_ = socket;
    // A session whose framer cannot allocate is closed before it is counted or shown to hooks, but
    // its id is still used up.
    if (!session->framer_.Allocate()) {
      net::CloseSocket(socket);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++accepted_;
      ++open_;
    }
    // Hooks run before the session joins the list; anything they send is queued and goes out in
    // this pass's flush.
    for (auto& hook : acceptHooks_) hook(*session);
    sessions_.push_back(std::move(session));
  }
}

void CommunityServer::ReadFrom(Session& s) {
  // The same framing as the client's: whole packets, short lengths skipped.
  for (;;) {
    // Reads no more than the framer expects, so bytes of the next packet stay in the socket until
    // this one is handled.
    net::IoResult r = net::Receive(s.socket_, s.framer_.WritePosition(), s.framer_.BytesExpected());
    if (r.status == net::IoStatus::kClosed || r.status == net::IoStatus::kReset) {
      net::CloseSocket(s.socket_);
      // With the socket marked gone, DropFinishedSessions runs the close hooks later in the same
      // pass.
      s.socket_ = net::kNoSocket;
      return;
    }
    if (r.status != net::IoStatus::kOk) return;
    if (!s.framer_.Advance(r.count)) continue;
    Dispatch(s, s.framer_.Packet(), s.framer_.PacketLength());
    s.framer_.Next();
    // A handler that stalls or closes the session stops further reading in this pass.
    if (s.stalled_ || s.closing_) return;
  }
}

void CommunityServer::Dispatch(Session& s, const uint8_t* packet, uint16_t length) {
  uint16_t id = GetU16(packet + 2);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every packet is recorded before its handler runs, whether or not a handler is registered for
    // its id.
    received_[id].emplace_back(packet, packet + length);
  }
  auto it = handlers_.find(id);
  if (it != handlers_.end()) it->second(s, packet, length);
}

void CommunityServer::FlushTo(Session& s) {
  while (!s.out_.empty() && s.socket_ != net::kNoSocket) {
    net::IoResult r = net::Send(s.socket_, s.out_.data(), s.out_.size());
    if (r.status == net::IoStatus::kClosed || r.status == net::IoStatus::kReset) {
      net::CloseSocket(s.socket_);
      s.socket_ = net::kNoSocket;
      return;
    }
    if (r.status != net::IoStatus::kOk) return;
    // A partial send drops just the sent bytes from the front; any status other than kOk leaves
    // the rest for a later pass.
    s.out_.erase(s.out_.begin(), s.out_.begin() + static_cast<std::ptrdiff_t>(r.count));
  }
}

}  // namespace community_server
