/*
 * Parses manifest text in two steps. SplitManifestLines cuts the text into non-empty views, and
 * ParseManifestLine classifies each view by its first character or its extension. The views point
 * into the caller's text, which must outlive them; ParseManifest copies every field into strings.
 */
#include "engine/script/host/manifest.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace VL3D {
namespace {

bool EndsWithExtension(std::string_view line, std::string_view extension) {
  // Lines under five characters never match, so a bare ".xml" is not a layout file. Only the line
  // is folded to lower case, so the extension argument must be given in lower case.
  if (line.size() < 5) return false;
  std::string_view tail = line.substr(line.size() - extension.size());
  for (size_t i = 0; i < extension.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != extension[i]) return false;
  }
  return true;
}

// The first two ':'-separated tokens after '#'; runs of ':' are one separator.
void SplitHeader(std::string_view body, std::string& key, std::string& value) {
  std::string_view tokens[2];
  int found = 0;
  size_t at = 0;
  // Example: "::name::x:y" gives the key "name" and the value "x". A body with a single token
  // leaves the value empty.
  while (found < 2 && at < body.size()) {
    while (at < body.size() && body[at] == ':') ++at;
    size_t end = body.find(':', at);
    if (end == std::string_view::npos) end = body.size();
    if (end > at) tokens[found++] = body.substr(at, end - at);
    at = end;
  }
  key.assign(tokens[0]);
  value.assign(tokens[1]);
}

}  // namespace

std::vector<std::string_view> SplitManifestLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) lines.push_back(text.substr(at, end - at));
    // Skipping every CR and LF after a line makes "\r\n" and blank lines a single break.
    at = text.find_first_not_of("\r\n", end);
    if (at == std::string_view::npos) break;
  }
  return lines;
}

ManifestLine ParseManifestLine(std::string_view line) {
  ManifestLine out;
  if (!line.empty() && line[0] == '#') {
    out.kind = ManifestLineKind::kHeader;
    SplitHeader(line.substr(1), out.key, out.value);
  } else if (line.size() >= 2 && line[0] == '*') {
    out.kind = ManifestLineKind::kModule;
    out.path.assign(line.substr(1));
  } else if (EndsWithExtension(line, ".xml")) {
    out.kind = ManifestLineKind::kLayout;
    out.path.assign(line);
  } else if (EndsWithExtension(line, ".lua")) {
    out.kind = ManifestLineKind::kScript;
    out.path.assign(line);
  }
  return out;
}

std::vector<ManifestLine> ParseManifest(std::string_view text) {
  std::vector<ManifestLine> lines;
  for (std::string_view line : SplitManifestLines(text)) lines.push_back(ParseManifestLine(line));
  return lines;
}

int ParseManifestAppId(std::string_view value) {
  int32_t id = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  // from_chars takes '-' but not '+', so a plus sign is stripped first. "+" on its own then fails
  // and gives 0, as does an out-of-range value.
  if (first != last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, id);
  if (error != std::errc() || end == first) return 0;
  return id;
}

}  // namespace VL3D
