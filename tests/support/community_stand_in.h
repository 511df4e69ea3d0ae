// The stand-in community server as tests run it: the login, instant-message
// and home services, as the stand-in program installs them, on a loopback
// port of the system's choosing. Fill in the configurations, then Start.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tools/community-server/home_service.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"

namespace orv::test {

class CommunityStandIn {
 public:
  CommunityStandIn() = default;
  explicit CommunityStandIn(std::vector<community_server::User> users) { login.users = std::move(users); }

  ::testing::AssertionResult Start() {
    community_server::InstallLoginService(server, login);
    im = community_server::InstallImService(server, imConfig);
    homes = community_server::InstallHomeService(server, homeConfig);
    if (!server.Start()) return ::testing::AssertionFailure() << "the community stand-in did not start";
    return ::testing::AssertionSuccess();
  }
  uint16_t Port() const { return server.Port(); }

  community_server::LoginConfig login;
  community_server::ImConfig imConfig;
  community_server::HomeConfig homeConfig;
  community_server::CommunityServer server;
  // The services, once started (tests drive the IM service directly).
  std::shared_ptr<community_server::ImService> im;
  std::shared_ptr<community_server::HomeService> homes;
};

}  // namespace orv::test
