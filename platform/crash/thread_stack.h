// The crash handler runs on an alternate signal stack, so that a thread whose
// own stack overflowed can still write the crash log. Such a stack belongs to
// one thread: every thread that may crash takes one when it starts.
#pragma once

namespace platform::crash {

// Gives the calling thread an alternate signal stack of its own, released
// when the thread ends. True when the thread has one (already or now).
bool UseAlternateStackOnThisThread();

}  // namespace platform::crash
