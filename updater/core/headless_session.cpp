/*
 * Runs the updater without a window: status texts are printed as UTF-8 lines, and the worker's end
 * state becomes an exit code.
 */
#include "updater/core/headless_session.h"

#include "engine/core/texts.h"
#include "platform/text/codepage.h"

namespace Wendrel {

void PrintStatusLines(UpdateStatus& status, std::FILE* out) {
  status.SetTextSink([out](const std::string& gbk) {
    std::string line = platform::text::GbkToUtf8(gbk);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
  });
}

int RunHeadless(UpdateWorker& worker, UpdateStatus& status, const std::function<bool()>& startClient) {
  worker.Run();  // nothing else runs meanwhile: no window to keep answering
  // Not done without an error also counts as failure, for example when the worker stopped early.
  if (status.ErrorReported() || !status.Done()) return 1;
  if (!startClient()) {
    // Goes through the text sink, so the failure is printed as well.
    status.SetErrorText(VL3D::Texts::kUpdaterStartClientFailed);
    return 1;
  }
  return 0;
}

}  // namespace Wendrel
