// Caret positions of shaped text, as Uniscribe's string analysis gives them:
// every UTF-16 unit has a leading and a trailing edge, and all units of one
// cluster (a surrogate pair, a base with its combining marks, a ligature)
// share the cluster's edges. The unit at index length (the terminator) has
// both edges at the end of the text.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/text/text_shaper.h"

namespace platform::text {

class CaretEdges {
 public:
  CaretEdges() = default;
  explicit CaretEdges(const ShapedText& shaped);

  uint32_t Length() const { return length_; }
  int32_t Width() const { return width_; }
  // x of the leading or trailing edge of unit index (0..length); 0 outside.
  int32_t CpToX(int32_t index, bool trailing) const;
  // The unit under x and whether x is nearer its trailing edge. Left of the
  // text: index -1 and trailing; at or right of its end: index length and
  // leading (mirrored for right-to-left text).
  void XToCp(int32_t x, int32_t& index, bool& trailing) const;

 private:
  // One cluster: its first unit and its visual span.
  struct Cluster {
    uint32_t first = 0;
    int32_t left = 0;
    int32_t right = 0;
  };

  std::vector<Cluster> visual_;        // clusters left to right
  std::vector<uint32_t> unitCluster_;  // unit -> index in visual_
  uint32_t length_ = 0;
  int32_t width_ = 0;
  bool rightToLeft_ = false;
};

}  // namespace platform::text
