// The process's one GTK thread. Every GTK and WebKit call runs there; other
// threads hand work over and never touch a widget. It is started on first
// use and runs until the process ends (GTK is set up once per process and
// stays with the thread that set it up).
#pragma once
#include <functional>

namespace platform::web {

// Makes Xlib safe for several threads and keeps the pages' drawing off GL
// (its GLX probing on a second connection upsets the window's own GLX use).
// Called first in main, before any other thread or library starts; the GTK
// thread does the same on its start for programs that did not.
void PrepareProcessForWebPages();

// Starts the thread once; false when GTK cannot start (no display), which is
// said once on standard error.
bool StartGtkThread();

// Queues `work` for the GTK thread; false when the thread does not run.
bool RunOnGtkThread(std::function<void()> work);

// Runs `work` there and waits at most timeoutMs for it to finish; false on
// time-out (the work still runs later) or when the thread does not run.
// Never called on the GTK thread itself.
bool CallOnGtkThread(std::function<void()> work, int timeoutMs);

}  // namespace platform::web
