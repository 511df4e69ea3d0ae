// The stand-in's web login check: the form's user id and credential against
// its users, with the form's encoding undone.
#include <gtest/gtest.h>

#include "tools/standin/web_login.h"

namespace {

using standin::WebUser;

TEST(StandinWebLogin, AcceptsOnlyAKnownUsersIdWithItsCredential) {
  std::vector<WebUser> users(2);
  ASSERT_TRUE(standin::ParseWebUser("demo:secret:1001", users[0]));
  ASSERT_TRUE(standin::ParseWebUser("guest:secret2:1002", users[1]));
  // MD5 texts of "secret" and "secret2", computed elsewhere.
  const std::string demo = "5ebe2294ecd0e0f08eab7690d2a6ee69";
  const std::string guest = "e54cfb3714f76cedd4b27889e1f6a174";
  EXPECT_EQ(users[0].credential, demo);
  EXPECT_EQ(users[0].userId, 1001u);
  struct Case {
    std::string body;
    bool accepted;
  };
  const Case cases[] = {
      {"u=1001&k=" + demo, true},
      {"k=" + demo + "&u=1001", true},     // any order
      {"u=%31%30%30%31&k=" + demo, true},  // percent-encoded
      {"u=1002&k=" + guest, true},
      {"u=1002&k=" + demo, false},                // another user's credential
      {"u=1001&k=" + demo.substr(0, 31), false},  // cut short
      {"u=1001", false},                          // no credential
      {"u=&k=", false},                           //
      {"u=1003&k=" + demo, false},                // unknown user
      {"uu=1001&k=" + demo, false},               // a field that only ends in u
      {"u=1001&k=" + demo + "%", false},          // a stray percent stays a byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(standin::WebLoginAccepted(c.body, users), c.accepted) << c.body;
  }
}

TEST(StandinWebLogin, RefusesMalformedUsers) {
  WebUser user;
  for (const char* text : {"", "demo", "demo:secret", ":secret:1", "demo:secret:0", "demo:secret:x",
                           "demo:secret:12x", "demo:secret:99999999999"}) {
    EXPECT_FALSE(standin::ParseWebUser(text, user)) << text;
  }
  EXPECT_EQ(standin::FormField("a=1+2%20b&c", "a"), "1 2 b");
}

}  // namespace
