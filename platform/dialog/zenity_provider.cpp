/*
 * Turns file and colour requests into zenity argument vectors, runs the tool through
 * RunAndCollect, and reads its printed answer back into the provider's answer types. A non-zero
 * exit or an answer that cannot be read becomes "cancelled".
 */
#include "platform/dialog/zenity_provider.h"

#include <cstdio>

namespace platform::dialog {

namespace {

// Names are separated by a line break: the one character a chosen file name
// practically never holds (the tool's default, '|', is a legal one).
constexpr char kSeparator = '\n';

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits on kSeparator and drops empty pieces: "a\nb\n" gives {"a", "b"}, so the tool's trailing
  // line break adds no name.
  while (start <= text.size()) {
    size_t end = text.find(kSeparator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool HasExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // The dot must come at least one character after the last slash: "/d/a.scn" has an extension,
  // but "/d/.scn" and "/d.x/a" do not.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

uint32_t ColorRef(unsigned red, unsigned green, unsigned blue) {
  // Packs into 0x00BBGGRR: red 1, green 2 and blue 3 give 0x00030201.
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// The tool's answer: "rgb(r,g,b)", "rgba(r,g,b,a)" or "#rrggbb".
bool ParseColor(const char* text, unsigned& red, unsigned& green, unsigned& blue) {
  double alpha = 0;
  int used = 0;
  // %n stores a count only when the whole pattern, closing parenthesis included, matched, so used
  // > 0 proves a full match; values above 255 are refused by the caller.
  if (std::sscanf(text, "rgb(%u,%u,%u)%n", &red, &green, &blue, &used) == 3 && used > 0) return true;
  if (std::sscanf(text, "rgba(%u,%u,%u,%lf)%n", &red, &green, &blue, &alpha, &used) == 4 && used > 0) {
    return true;
  }
  // used == 7 demands exactly two hex digits per channel, so a three-digit form such as "#fff"
  // fails.
  return std::sscanf(text, "#%2x%2x%2x%n", &red, &green, &blue, &used) == 3 && used == 7;
}

}  // namespace

std::vector<std::string> FileSelectionArguments(const FileDialogRequest& request) {
  std::vector<std::string> args{"--file-selection", "--title=" + request.title};
  if (!request.patterns.empty()) {
    // The filter reads "name | pattern pattern", e.g. "Scene File(*.scn) | *.scn".
    std::string filter = "--file-filter=" + request.filterName + " |";
    for (const std::string& pattern : request.patterns) filter += " " + pattern;
    args.push_back(filter);
  }
  switch (request.kind) {
    case FileDialogKind::kOpen:
      break;
    case FileDialogKind::kOpenMultiple:
      args.push_back("--multiple");
      // Several names come back split by the line break that SplitLines splits on.
      args.push_back(std::string("--separator=") + kSeparator);
      break;
    case FileDialogKind::kSave:
      args.push_back("--save");
      args.push_back("--confirm-overwrite");
      break;
  }
  return args;
}

FileDialogAnswer ReadFileSelection(const ChildResult& result, const FileDialogRequest& request) {
  FileDialogAnswer answer;
  if (!result.started || result.exitCode != 0) return answer;
  answer.paths = SplitLines(result.output);
  if (answer.paths.empty()) return answer;
  // A single-file request keeps only the first printed name.
  if (request.kind != FileDialogKind::kOpenMultiple) answer.paths.resize(1);
  // Only a save name without an extension gets the default one: "/d/scene" becomes "/d/scene.scn"
  // when the default is "scn".
  if (request.kind == FileDialogKind::kSave && !request.defaultExtension.empty() &&
      !HasExtension(answer.paths[0])) {
    answer.paths[0] += "." + request.defaultExtension;
  }
  answer.chosen = true;
  return answer;
}

std::vector<std::string> ColorSelectionArguments(uint32_t initial) {
  char color[40];
  // Unpacks 0x00BBGGRR, so 0x00030201 gives "--color=rgb(1,2,3)"; even three 255s fit well within
  // the 40 bytes.
  std::snprintf(color, sizeof color, "--color=rgb(%u,%u,%u)", initial & 0xFF, (initial >> 8) & 0xFF,
                (initial >> 16) & 0xFF);
  return {"--color-selection", color};
}

ColorAnswer ReadColorSelection(const ChildResult& result, uint32_t initial) {
  // A cancel hands back the initial colour with chosen false.
  const ColorAnswer cancelled{false, initial};
  if (!result.started || result.exitCode != 0) return cancelled;
  unsigned red = 0, green = 0, blue = 0;
  if (!ParseColor(result.output.c_str(), red, green, blue)) return cancelled;
  if (red > 255 || green > 255 || blue > 255) return cancelled;
  return ColorAnswer{true, ColorRef(red, green, blue)};
}

FileDialogAnswer ZenityProvider::ChooseFiles(const FileDialogRequest& request) {
  return ReadFileSelection(RunAndCollect(program_, FileSelectionArguments(request)), request);
}

ColorAnswer ZenityProvider::ChooseColor(uint32_t initial) {
  return ReadColorSelection(RunAndCollect(program_, ColorSelectionArguments(initial)), initial);
}

}  // namespace platform::dialog
