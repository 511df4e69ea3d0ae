// What every command-line tool of tools/ does with its arguments: --help (or
// -h) prints the usage on the output and ends with 0; an unknown option or a
// missing argument ends with one line on the error output, exit code 2 and
// nothing written.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace orv::cli {

inline constexpr int kUsageError = 2;

inline bool IsHelp(std::string_view arg) {
  return arg == "--help" || arg == "-h";
}

// An argument that looks like an option ("-x", "--x"); a lone "-" is not one.
inline bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-';
}

inline int PrintUsage(const char* usage) {
  std::fputs(usage, stdout);
  return 0;
}

// "TOOL: WHAT (TOOL --help shows the usage)"; returns the exit code.
inline int Refuse(const char* tool, const std::string& what) {
  std::fprintf(stderr, "%s: %s (%s --help shows the usage)\n", tool, what.c_str(), tool);
  return kUsageError;
}

}  // namespace orv::cli
