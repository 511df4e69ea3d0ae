// The updater's window (GTK 3): change-log box, status text, progress bar and
// Cancel. A 100 ms timer is its only reader of the worker's status.
#pragma once
#include <string>

#include "updater/core/update_status.h"

namespace Wendrel {

enum class DialogOutcome {
  kStartClient,  // the worker finished
  kError,        // an error was shown
  kCancelled,    // the user cancelled before the update was under way
};

// Runs the dialog until the update ends; gtk_init_check must have succeeded.
DialogOutcome RunUpdateDialog(UpdateStatus& status);

// A modal message box; the texts are GBK.
void ShowMessageBox(const std::string& gbkText, bool error);

}  // namespace Wendrel
