#include "engine/package/listed_names.h"

#include <cstdio>

#include "platform/text/codepage.h"

namespace VL3D {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// "X:" would make the rest a path on a drive of its own; any other ':' is
// part of an ordinary file name here.
bool HasDrivePrefix(std::string_view name) {
  const char c = name.front();
  return name.size() >= 2 && name[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

}  // namespace

// Names are GBK: the second byte of a two-byte character may be 0x5C, which is
// then no separator.
bool IsSafeListedName(std::string_view name) {
  if (name.empty() || IsSeparator(name.front()) || HasDrivePrefix(name)) return false;
  size_t segmentStart = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size()) {
      unsigned char c = static_cast<unsigned char>(name[i]);
      if (platform::text::IsGbkLeadByte(c)) {
        if (i + 1 == name.size()) return false;
        ++i;
        continue;
      }
      if (c < 0x20 || c == 0x7F) return false;
      if (!IsSeparator(name[i])) continue;
    }
    std::string_view segment = name.substr(segmentStart, i - segmentStart);
    if (segment.empty() || segment == "." || segment == "..") return false;
    segmentStart = i + 1;
  }
  return true;
}

std::string ListedNameUrlPath(std::string_view name) {
  std::string out;
  out.reserve(name.size() * 3);
  bool trailByte = false;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool separator = !trailByte && IsSeparator(ch);
    trailByte = !trailByte && platform::text::IsGbkLeadByte(c);
    if (separator) {
      out += '/';
    } else if (IsUnreserved(c)) {
      out += ch;
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace VL3D
