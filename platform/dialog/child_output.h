// Runs a program (found on PATH) with an argument vector, never through a
// shell, and collects what it writes to standard output.
#pragma once
#include <string>
#include <vector>

namespace platform::dialog {

struct ChildResult {
  bool started = false;
  int exitCode = -1;  // -1 when it did not end normally
  std::string output;
};

// Waits for the child. Output beyond maxOutput bytes is read and dropped.
ChildResult RunAndCollect(const std::string& program, const std::vector<std::string>& args,
                          size_t maxOutput = 1 << 20);

}  // namespace platform::dialog
