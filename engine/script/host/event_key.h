// The registry key of an event table: "VLEVENT______" followed by the name.
#pragma once
#include <cstddef>

namespace VL3D {

// Event keys are formatted into 128 characters, so names longer than this are
// refused rather than cut (a cut name would address another event).
inline constexpr size_t kMaxEventNameLength = 114;

struct EventKey {
  char text[128];
};

// False for a null name, a name longer than kMaxEventNameLength, or one with
// a zero byte inside its length.
bool MakeEventKey(const char* name, size_t length, EventKey& out);
bool MakeEventKey(const char* name, EventKey& out);

}  // namespace VL3D
