/*
 * Builds an event table's registry key by copying the fixed prefix and then the name into a
 * 128-byte buffer and terminating it. Names that would not fit, or that hide a zero byte, are
 * refused.
 */
#include "engine/script/host/event_key.h"

#include <cstring>

#include "engine/script/host/registry_names.h"

namespace VL3D {

// The longest accepted name plus its terminator fills the buffer exactly.
static_assert(ScriptRegistry::kEventPrefixLength + kMaxEventNameLength + 1 == sizeof(EventKey::text));

bool MakeEventKey(const char* name, size_t length, EventKey& out) {
  if (name == nullptr || length > kMaxEventNameLength) return false;
  if (std::memchr(name, '\0', length) != nullptr) return false;
  std::memcpy(out.text, ScriptRegistry::kEventPrefix, ScriptRegistry::kEventPrefixLength);
  std::memcpy(out.text + ScriptRegistry::kEventPrefixLength, name, length);
  out.text[ScriptRegistry::kEventPrefixLength + length] = '\0';
  return true;
}

bool MakeEventKey(const char* name, EventKey& out) {
  if (name == nullptr) return false;
  // strnlen stops at kMaxEventNameLength + 1, so an overlong name is measured only far enough to
  // be refused.
  return MakeEventKey(name, ::strnlen(name, kMaxEventNameLength + 1), out);
}

}  // namespace VL3D
