/*
 * Runs the login side of the protocol. Start binds ids 1 to 30 to the server's auth info and 31 to
 * 254 to login results, and creates the script event tables. The auth info brings the server tag,
 * the challenge and a "client,updater" version pair; any mismatch sends the client to the updater
 * and closes it. A login asked for by LoginGo or StartAutoLogin connects first when no auth info
 * has come yet, and the login packet goes out once it has. A good result stores the user id and
 * name, tells the host and starts the IM login.
 */
#include "client/login/login_controller.h"

#include <cstring>
#include <ctime>

#include "client/login/login_packet.h"
#include "client/wire/packet_reader.h"
#include "engine/core/md5_hex.h"
#include "engine/core/texts.h"
#include "engine/script/host/script_events.h"
#include "platform/fs/path_resolver.h"

namespace VL3D::Game {
namespace {

constexpr uint32_t kLowestId = 1;
constexpr uint32_t kHighestId = 255;
constexpr uint32_t kLastAuthInfoId = 30;
constexpr uint32_t kFirstLoginResultId = 31;
constexpr uint32_t kLastLoginResultId = 254;

// The decimal value at the start of the text (digits only, saturating), 0 when
// there is none.
uint32_t DecimalValue(const std::string& text) {
  // A 64-bit sum cannot wrap before the check: "4294967296" saturates to 0xFFFFFFFF, and "12ab"
  // gives 12.
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

CRVLoginController::CRVLoginController() : CRVControllerBase(kLowestId, kHighestId) {}

void CRVLoginController::Start(ILoginHost& logic, const std::vector<std::string>& commandLine) {
  logic_ = &logic;
  for (uint32_t id = kLowestId; id <= kLastAuthInfoId; ++id) {
    SetHandler(id, [this](const uint8_t* packet, uint16_t length) { OnAuthInfo(packet, length); });
  }
  for (uint32_t id = kFirstLoginResultId; id <= kLastLoginResultId; ++id) {
    SetHandler(id, [this](const uint8_t* packet, uint16_t length) { OnLoginResult(packet, length); });
  }
  IScriptEvents& events = logic.Events();
  for (const char* name : {"OnAuthInfo", "OnLoginOK", "OnLoginFailed", "OnLogout"})
    events.CreateEventTable(name);
  ReadCommandLine(commandLine);
}

void CRVLoginController::Reset() {
  // The user name, credential and login option are kept; only the auto-login mode goes back to
  // 'N'.
  autoLoginMode_ = 'N';
  loginState_ = kNotLoggedIn;
  authReceived_ = 0;
  loginRequested_ = 0;
  userId_ = 0;
  requestedUserId_ = 0;
  serverTag_ = {};
  challenge_ = {};
  serverUserName_.clear();
  serverVersionPair_.clear();
}

void CRVLoginController::ReadCommandLine(const std::vector<std::string>& args) {
  // args[1] is matched ignoring case: {program, "ACC", name, secret} gives mode 'A', and longer
  // values are cut to their limits.
  if (args.size() < 4) return;
  if (platform::fs::EqualsIgnoringAsciiCase(args[1], "acc")) {
    userName_ = args[2].substr(0, kMaxUserName);
    credential_ = args[3].substr(0, kMaxCredential);
    autoLoginMode_ = 'A';
  } else if (platform::fs::EqualsIgnoringAsciiCase(args[1], "userid")) {
    requestedUserId_ = DecimalValue(args[2]);
    // A user id of 0 or a non-number leaves the mode and credential untouched.
    if (requestedUserId_ == 0) return;
    credential_ = args[3].substr(0, kMaxCredential);
    autoLoginMode_ = 'I';
  }
}

bool CRVLoginController::LoginGo(uint32_t requestedUserId, const char* userName, const char* password,
                                 uint32_t loginOption) {
  // A name longer than kMaxUserName is refused here rather than cut as on the command line.
  if (loginState_ != kNotLoggedIn || userName == nullptr || logic_ == nullptr) return false;
  size_t nameLength = std::strlen(userName);
  if (nameLength > kMaxUserName) return false;
  userName_.assign(userName, nameLength);
  const char* pass = password ? password : "";
  char hex[kMd5HexSize] = {};
  // The credential sent is the MD5 hex of the password; when Md5Hex fails it is empty.
  credential_ = Md5Hex(hex, pass, std::strlen(pass)) ? hex : "";
  requestedUserId_ = requestedUserId;
  loginOption_ = loginOption;
  loginRequested_ = 1;
  // With the auth info in, the packet goes now; otherwise OnAuthInfo sends it once the challenge
  // has arrived.
  if (authReceived_) {
    SendLoginPacket();
  } else {
    logic_->Connect();
  }
  return true;
}

void CRVLoginController::StartAutoLogin() {
  if (logic_ == nullptr) return;
  loginOption_ = 1;
  loginRequested_ = 1;
  if (authReceived_) {
    SendLoginPacket();
  } else if (logic_->ConnectionState() == 0) {
    logic_->Connect();
  }
}

void CRVLoginController::OnAuthInfo(const uint8_t* packet, uint16_t length) {
  Wire::PacketReader in(packet, length);
  if (length < kAuthInfoMinLength) return;
  // Tag and challenge are raw bytes: a zero among them is part of the value.
  const uint32_t tag = in.U32(4), challenge = in.U32(8);
  for (size_t i = 0; i < 4; ++i) {
    serverTag_[i] = static_cast<uint8_t>(tag >> (8 * i));
    challenge_[i] = static_cast<uint8_t>(challenge >> (8 * i));
  }
  // Up to 16 bytes from offset 12: "1.2,3.4" splits into client "1.2" and updater "3.4".
  serverVersionPair_ = in.Text(12, 16);

  size_t comma = serverVersionPair_.find(',');
  // No comma, or an empty side, is fatal.
  if (comma == std::string::npos || comma == 0 || comma + 1 == serverVersionPair_.size()) {
    logic_->ShowMessage(Texts::kServerVersionBad, Texts::kError);
    logic_->CloseClient();
    return;
  }
  std::string serverClient = serverVersionPair_.substr(0, comma);
  std::string serverUpdater = serverVersionPair_.substr(comma + 1);
  const VersionPair& own = logic_->ClientVersionPair();
  bool updaterDiffers = serverUpdater != own.updater;
  // A different updater is fetched first; either mismatch then closes without raising OnAuthInfo
  // or sending a login.
  if (updaterDiffers) logic_->DownloadUpdater();
  if (updaterDiffers || serverClient != own.client) {
    logic_->RequestUpdaterAtExit();
    logic_->CloseClient();
    return;
  }
  // Set only once both versions match, so later logins send at once.
  authReceived_ = 1;
  logic_->Events().RaiseEvent("OnAuthInfo");
  if (loginRequested_) SendLoginPacket();
}

void CRVLoginController::OnLoginResult(const uint8_t* packet, uint16_t length) {
  Wire::PacketReader in(packet, length);
  if (length < kLoginResultMinLength) return;
  uint32_t result = in.U32(4);
  // Any nonzero code fails, and scripts get it as the event's argument.
  if (result != 0) {
    loginState_ = kNotLoggedIn;
    logic_->Events().RaiseEvent("OnLoginFailed", "%d", static_cast<int>(result));
    return;
  }
  loginState_ = kLoggedIn;
  userId_ = in.U32(8);
  serverUserName_ = in.Text(12, 32);
  // The host hears of the login before the scripts do, and the IM login starts last with the
  // option the login used.
  logic_->OnLoggedIn();
  logic_->Events().RaiseEvent("OnLoginOK");
  logic_->StartIMLogin(loginOption_);
}

void CRVLoginController::SendLoginPacket() {
  // The generator is reseeded from the current second on every send before the message id is
  // drawn.
  random_.Seed(static_cast<uint32_t>(std::time(nullptr)));
  LoginPacketFields fields;
  fields.messageId = NextLoginMessageId(random_);
  fields.userName = userName_;
  fields.credential = credential_;
  fields.challenge = challenge_;
  fields.requestedUserId = requestedUserId_;
  fields.loginOption = loginOption_;
  auto packet = BuildLoginPacket(fields);
  logic_->Send(packet.data(), static_cast<uint32_t>(packet.size()));
}

}  // namespace VL3D::Game
