// The updater without a window: every status and error text becomes a line of
// UTF-8 on the output, nothing is asked, and the exit code says how it ended.
#pragma once
#include <cstdio>
#include <functional>

#include "updater/core/update_status.h"
#include "updater/core/update_worker.h"

namespace Wendrel {

// Prints status lines (GBK converted to UTF-8) to out as they are set. Set
// before the worker starts.
void PrintStatusLines(UpdateStatus& status, std::FILE* out);

// Runs the worker on the calling thread. When it finished without an error,
// startClient is called. 0 when the client was started, 1
// when an error was reported (or the client could not be started).
int RunHeadless(UpdateWorker& worker, UpdateStatus& status, const std::function<bool()>& startClient);

}  // namespace Wendrel
