// Lists of controls the manager keeps without owning them (offscreen
// controls, rich views waiting for layout). Each holds a control at most
// once; a list that cannot grow drops the new entry.
#pragma once
#include "engine/core/ptr_array.h"

namespace VL3D {

// Index of value in the list, or -1.
int32_t FindInList(const PtrArray& list, const void* value);
// Removes value when present (later entries move up); true when it was there.
bool RemoveFromList(PtrArray& list, const void* value);
// Appends value unless it is present already; true when it is in the list.
bool AppendOnce(PtrArray& list, void* value);
// Removes an earlier entry of value, then appends it at the end.
bool MoveToEnd(PtrArray& list, void* value);

}  // namespace VL3D
