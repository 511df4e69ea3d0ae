// The login conversation with the community server: the server's
// authentication info (version pair and challenge), the version check that
// hands over to the updater, the challenge login and its result, and the
// automatic login prepared on the command line. Game thread only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/controller_base.h"
#include "client/login/login_host.h"
#include "client/login/login_packet.h"
#include "engine/core/random15.h"

namespace VL3D::Game {

class CRVLoginController : public CRVControllerBase {
 public:
  static constexpr uint32_t kNotLoggedIn = 0;
  static constexpr uint32_t kLoggedIn = 2;
  static constexpr uint16_t kAuthInfoMinLength = 28;
  static constexpr uint16_t kLoginResultMinLength = 44;
  static constexpr size_t kMaxUserName = kLoginNameBytes;
  static constexpr size_t kMaxCredential = kCredentialBytes;

  CRVLoginController();

  // Keeps the logic object, fills the handler table, creates the login
  // events and reads an automatic login from the command line (program name
  // first).
  virtual void Start(ILoginHost& logic, const std::vector<std::string>& commandLine = {});
  // The connection ended: back to no login and no authentication info. The
  // user name, credential and login option are kept.
  virtual void Reset();

  // The native side of RV_Login_Go; false when refused (a name over 40
  // bytes, or already logged in), and nothing happened then.
  bool LoginGo(uint32_t requestedUserId, const char* userName, const char* password, uint32_t loginOption);
  // The native side of RV_StartAutoLogin.
  void StartAutoLogin();
  // RV_IsAutoLogin: the command line asked for an automatic login.
  bool IsAutoLogin() const { return autoLoginMode_ != 'N'; }

  uint32_t LoginState() const { return loginState_; }
  bool AuthReceived() const { return authReceived_ != 0; }
  bool LoginRequested() const { return loginRequested_ != 0; }
  char AutoLoginMode() const { return autoLoginMode_; }
  uint32_t UserId() const { return userId_; }
  uint32_t RequestedUserId() const { return requestedUserId_; }
  uint32_t LoginOption() const { return loginOption_; }
  const std::string& UserName() const { return userName_; }
  const std::string& Credential() const { return credential_; }
  const std::string& ServerUserName() const { return serverUserName_; }
  const std::string& ServerVersionPair() const { return serverVersionPair_; }
  const std::array<uint8_t, kChallengeBytes>& Challenge() const { return challenge_; }
  // Clears only the login state (a failed connection attempt).
  void ClearLoginState() { loginState_ = kNotLoggedIn; }

 private:
  void ReadCommandLine(const std::vector<std::string>& args);
  void OnAuthInfo(const uint8_t* packet, uint16_t length);
  void OnLoginResult(const uint8_t* packet, uint16_t length);
  void SendLoginPacket();

  ILoginHost* logic_ = nullptr;
  uint32_t loginState_ = kNotLoggedIn;
  char autoLoginMode_ = 'N';
  uint32_t authReceived_ = 0;
  uint32_t loginRequested_ = 0;
  std::array<uint8_t, 4> serverTag_{};
  std::array<uint8_t, kChallengeBytes> challenge_{};
  std::string serverUserName_;     // at most 32 bytes
  std::string serverVersionPair_;  // at most 16 bytes
  std::string userName_;           // at most 40 bytes
  std::string credential_;         // at most 32 bytes
  uint32_t loginOption_ = 0;
  uint32_t userId_ = 0;
  uint32_t requestedUserId_ = 0;
  Random15 random_;
};

}  // namespace VL3D::Game
