// The plug-in manifest ("<folder>\<folder name>.vuc"): ANSI text whose lines
// are split at any run of CR and LF. A line "#key:value" is a header line;
// every other line is content, read in order: "*name" names a module file,
// "<path>.xml" a layout file and "<path>.lua" a script (extensions in any
// letter case). The loader decides when content lines take effect.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace VL3D {

enum class ManifestLineKind {
  kHeader,   // key and value set
  kModule,   // path: the module name after '*'
  kLayout,   // path: the whole line
  kScript,   // path: the whole line
  kIgnored,  // any other content line
};

struct ManifestLine {
  ManifestLineKind kind = ManifestLineKind::kIgnored;
  std::string key;    // headers only; as written
  std::string value;  // headers only; empty when the line has none
  std::string path;   // module, layout and script lines
};

// Splits at runs of CR and LF; empty lines vanish.
std::vector<std::string_view> SplitManifestLines(std::string_view text);
// Classifies one non-empty line.
ManifestLine ParseManifestLine(std::string_view line);
// Every line of a manifest, in order.
std::vector<ManifestLine> ParseManifest(std::string_view text);

// The value of an "appid" header: a decimal integer; 0 when it is not one or
// does not fit 32 bits.
int ParseManifestAppId(std::string_view value);

}  // namespace VL3D
