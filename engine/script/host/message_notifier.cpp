/*
 * Records each message with null texts stored as empty, and when echoing prints ": " only after a
 * non-empty title.
 */
#include "engine/script/host/message_notifier.h"

#include <cstdio>

namespace VL3D {

void RecordingNotifier::ShowMessage(const char* title, const char* text) {
  messages_.push_back({title ? title : "", text ? text : ""});
  if (echo_)
    std::fprintf(stderr, "[message] %s%s%s\n", title ? title : "", title && *title ? ": " : "",
                 text ? text : "");
}

}  // namespace VL3D
