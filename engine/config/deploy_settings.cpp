/*
 * Reads deploy.ini from the program folder and applies its "key = value" lines onto a default
 * DeploySettings. A refused line leaves its field unchanged. When a problems list is given, the
 * line also adds a message with its 1-based line number, and parsing goes on to the end. A missing
 * file is silent and gives the defaults.
 */
#include "engine/config/deploy_settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace VL3D {
namespace {

std::string_view Trim(std::string_view s) {
  const char* space = " \t\r\n";
  size_t first = s.find_first_not_of(space);
  // A line of only whitespace trims to an empty view.
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

bool HasSpace(std::string_view s) {
  return s.find_first_of(" \t") != std::string_view::npos;
}

// A decimal port from 1 to 65535, digits only.
bool ParsePort(std::string_view text, uint16_t& port) {
  // At most five digits, so value cannot overflow before the range check. "0", "65536", signs and
  // inner spaces are refused.
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

void Report(std::vector<std::string>* problems, int lineNumber, const std::string& what) {
  if (problems) problems->push_back("deploy.ini line " + std::to_string(lineNumber) + ": " + what);
}

// Applies one `key = value` line; false when the line is not understood.
bool ApplyLine(std::string_view key, std::string_view value, DeploySettings& out, std::string& why) {
  // Checked before the key, so an unknown key with an empty value is reported as empty.
  if (value.empty()) {
    why = "empty value for " + std::string(key);
    return false;
  }
  if (key == "community_port") {
    if (!ParsePort(value, out.communityPort)) {
      why = "community_port must be a number from 1 to 65535";
      return false;
    }
    return true;
  }
  std::string* host = nullptr;
  // A later line for the same key overwrites an earlier one.
  if (key == "community_host") host = &out.communityHost;
  if (key == "web_host") host = &out.webHost;
  if (key == "static_host") host = &out.staticHost;
  if (host == nullptr) {
    why = "unknown key \"" + std::string(key) + "\"";
    return false;
  }
  // Only spaces and tabs inside the value count, because the ends were trimmed away.
  if (HasSpace(value)) {
    why = std::string(key) + " must not contain spaces";
    return false;
  }
  // Addresses are built as "http://" + host + path: "https://host" would
  // become "http://https://host".
  if (value.find('/') != std::string_view::npos) {
    why = std::string(key) + " must be a host name with an optional :port, without a scheme or a path (\"" +
          std::string(value) + "\" is not taken)";
    return false;
  }
  *host = std::string(value);
  return true;
}

}  // namespace

DeploySettings ParseDeploySettings(const std::string& text, std::vector<std::string>* problems) {
  DeploySettings out;
  std::string_view rest(text);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);  // a UTF-8 mark from an editor
  int lineNumber = 0;
  while (!rest.empty()) {
    // Lines split on '\n' alone. Trim then removes a trailing '\r', so CRLF files parse the same.
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    ++lineNumber;
    line = Trim(line);
    // Comments are recognised only at the start of a trimmed line, so a '#' after a value stays
    // part of it.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // The split is at the first '=', so a value may itself contain '='.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Report(problems, lineNumber, "expected key = value");
      continue;
    }
    std::string why;
    if (!ApplyLine(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), out, why)) {
      Report(problems, lineNumber, why);
    }
  }
  return out;
}

DeploySettings LoadDeploySettings(const std::string& programFolder, std::vector<std::string>* problems) {
  std::string path = programFolder;
  // A missing trailing slash is added. An empty folder gives the relative name "deploy.ini".
  if (!path.empty() && path.back() != '/') path += '/';
  path += "deploy.ini";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // Any failure to open other than a missing file is reported, and the defaults are returned.
    if (errno != ENOENT && problems) problems->push_back("deploy.ini: " + std::string(std::strerror(errno)));
    return DeploySettings{};
  }
  std::ostringstream text;
  // The whole file is read in binary, so Trim handles line endings, not the stream.
  text << file.rdbuf();
  return ParseDeploySettings(text.str(), problems);
}

}  // namespace VL3D
