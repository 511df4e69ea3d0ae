// The main web server's login check as the stand-in answers it: the form
// fields "u" (user id) and "k" (the MD5 text of the password) are compared
// with the users it was given.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct WebUser {
  uint32_t userId = 0;
  std::string credential;  // lower-case hexadecimal MD5 of the password
};

// "NAME:PASSWORD:ID" (the community server's --user form); false for a
// missing part or an id of 0.
bool ParseWebUser(std::string_view text, WebUser& user);

// The value of a field of a URL-encoded form body ('+' and %XX decoded);
// empty when the field is missing.
std::string FormField(std::string_view body, std::string_view name);

// True when the form names a known user with that user's credential.
bool WebLoginAccepted(std::string_view formBody, const std::vector<WebUser>& users);

// The answers of the check: accepted, and refused for an unknown user or a
// wrong credential.
inline constexpr char kWebLoginAccepted[] = "{result=0}";
inline constexpr char kWebLoginRefused[] = "{result=1}";

}  // namespace standin
