// The commands of the package tool. Each takes its own arguments (after the
// command word) and returns the exit code; errors are printed to stderr.
#pragma once
#include <string>
#include <vector>

namespace vlp {

using Args = std::vector<std::string>;

int Create(const Args& args);
int Cat(const Args& args);
int Verify(const Args& args);
int Versions(const Args& args);
int Apply(const Args& args);

// Prints "vlp: <message>" to stderr and returns 1.
int Fail(const std::string& message);
// Says on stderr, in one line, that arguments are missing or extra, with
// the command's usage; returns 2.
int Usage(const char* line);
// The first argument that looks like an option ("--..."), or null.
const std::string* FirstOption(const Args& args);
// Names the option and the command's usage in one line on stderr; returns 2.
int UnknownOption(const std::string& option, const char* line);

}  // namespace vlp
