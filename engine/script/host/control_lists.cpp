/*
 * Linear-search helpers over a PtrArray of pointers the caller does not own. Removal shifts the
 * tail down, so order is kept. AppendOnce skips a value already present, and MoveToEnd leaves the
 * value last and present exactly once.
 */
#include "engine/script/host/control_lists.h"

#include <cstring>

namespace VL3D {

int32_t FindInList(const PtrArray& list, const void* value) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.data[i] == value) return i;
  }
  return -1;
}

bool RemoveFromList(PtrArray& list, const void* value) {
  int32_t index = FindInList(list, value);
  if (index < 0) return false;
  // Moves count - index - 1 entries; removing the last entry moves zero bytes.
  std::memmove(list.data + index, list.data + index + 1,
               sizeof(void*) * static_cast<size_t>(list.count - index - 1));
  --list.count;
  return true;
}

bool AppendOnce(PtrArray& list, void* value) {
  if (FindInList(list, value) >= 0) return true;
  return PtrArrayAppend(list, value);
}

bool MoveToEnd(PtrArray& list, void* value) {
  RemoveFromList(list, value);
  return PtrArrayAppend(list, value);
}

}  // namespace VL3D
