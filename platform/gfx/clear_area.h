// Where a clear lands: a rectangle of the caller (or the whole back buffer)
// cut to the viewport. Both devices clear exactly these areas.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/gfx/types.h"

namespace platform::gfx {

// Edges in 64 bits: a viewport's unsigned edges and a caller's signed ones
// meet here without overflow.
struct ClearArea {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
};

// The part of rect inside the viewport; nothing when no pixel of it is left.
inline std::optional<ClearArea> ClipToViewport(const Rect& rect, const Viewport& viewport) {
  const ClearArea area{std::max<int64_t>(rect.left, viewport.x), std::max<int64_t>(rect.top, viewport.y),
                       std::min<int64_t>(rect.right, int64_t{viewport.x} + viewport.width),
                       std::min<int64_t>(rect.bottom, int64_t{viewport.y} + viewport.height)};
  if (area.right <= area.left || area.bottom <= area.top) return std::nullopt;
  return area;
}

}  // namespace platform::gfx
