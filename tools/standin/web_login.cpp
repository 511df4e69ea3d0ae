/*
 * Decodes URL-encoded form fields and checks a login form against a list of users. ParseWebUser
 * turns a NAME:PASSWORD:ID text into a user whose credential is the Md5Hex text of the password.
 * WebLoginAccepted reads the "u" and "k" fields through FormField, which splits the body on '&'
 * and '=' and decodes each part with FormDecode, then compares them with each user in turn.
 */
#include "tools/standin/web_login.h"

#include <cstdlib>

#include "engine/core/md5_hex.h"

namespace standin {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // The two digits make the byte high nibble first: "%2F" gives 2*16+15 = 47, and i then skips
      // past both digits.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

bool ParseWebUser(std::string_view text, WebUser& user) {
  const size_t first = text.find(':');
  const size_t last = text.rfind(':');
  // The name must be non-empty and the text must hold two colons. The password is everything
  // between the first and the last colon, so it may itself hold colons or be empty.
  if (first == std::string_view::npos || first == 0 || last == first) return false;
  const std::string password(text.substr(first + 1, last - first - 1));
  const std::string id(text.substr(last + 1));
  char* end = nullptr;
  const unsigned long value = std::strtoul(id.c_str(), &end, 10);
  // The id must be all decimal digits (strtoul stops at anything else, leaving end short of the
  // terminator), must not be 0, and must fit in 32 bits.
  if (id.empty() || *end != '\0' || value == 0 || value > 0xFFFFFFFFul) return false;
  char hex[VL3D::kMd5HexSize] = {};
  if (VL3D::Md5Hex(hex, password.data(), password.size()) == nullptr) return false;
  user.userId = static_cast<uint32_t>(value);
  user.credential = hex;
  return true;
}

// The first pair whose decoded name matches wins, and a pair without '=' never matches. Because
// the loop runs while start <= size, an empty body or a trailing '&' still tests one empty pair.
std::string FormField(std::string_view body, std::string_view name) {
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && FormDecode(pair.substr(0, equals)) == name) {
      return FormDecode(pair.substr(equals + 1));
    }
    start = end + 1;
  }
  return "";
}

bool WebLoginAccepted(std::string_view formBody, const std::vector<WebUser>& users) {
  const std::string id = FormField(formBody, "u");
  const std::string credential = FormField(formBody, "k");
  for (const WebUser& user : users) {
    // The id is compared as decimal text, so "07" does not match user 7. The credential must match
    // exactly, case included.
    if (std::to_string(user.userId) == id && user.credential == credential) return true;
  }
  return false;
}

}  // namespace standin
