/*
 * Builds, from shaped glyphs, a left-to-right list of clusters with their pixel spans and a table
 * from each UTF-16 unit to its cluster, then answers caret queries in both directions. CpToX looks
 * up a unit's cluster and picks its edge from trailing and the text direction. XToCp
 * binary-searches the spans by x.
 */
#include "platform/text/caret_edges.h"

#include <algorithm>

namespace platform::text {

CaretEdges::CaretEdges(const ShapedText& shaped)
    : length_(shaped.length), width_(shaped.width), rightToLeft_(shaped.rightToLeft) {
  // Glyphs of one cluster are adjacent in visual order.
  int32_t x = 0;
  for (const ShapedGlyph& glyph : shaped.glyphs) {
    // Glyphs whose cluster index lies past the text are left out.
    if (glyph.cluster >= length_) continue;
    if (visual_.empty() || visual_.back().first != glyph.cluster) {
      visual_.push_back(Cluster{glyph.cluster, x, x});
    }
    x += glyph.advance;
    visual_.back().right = x;
  }
  // Each unit belongs to the cluster that starts at or before it: the
  // cluster starts in logical order, each unit taking the nearest one.
  std::vector<uint32_t> byFirst(visual_.size());
  for (uint32_t i = 0; i < byFirst.size(); ++i) byFirst[i] = i;
  std::sort(byFirst.begin(), byFirst.end(),
            [this](uint32_t a, uint32_t b) { return visual_[a].first < visual_[b].first; });
  unitCluster_.assign(length_, 0);
  size_t next = 0;
  uint32_t current = byFirst.empty() ? 0 : byFirst[0];
  for (uint32_t unit = 0; unit < length_; ++unit) {
    while (next < byFirst.size() && visual_[byFirst[next]].first <= unit) current = byFirst[next++];
    unitCluster_[unit] = current;
  }
}

int32_t CaretEdges::CpToX(int32_t index, bool trailing) const {
  if (index < 0 || static_cast<uint32_t>(index) > length_) return 0;
  if (static_cast<uint32_t>(index) == length_ || visual_.empty()) return rightToLeft_ ? 0 : width_;
  const Cluster& cluster = visual_[unitCluster_[static_cast<uint32_t>(index)]];
  // In left-to-right text the trailing edge is the right one; right-to-left mirrors this.
  return trailing != rightToLeft_ ? cluster.right : cluster.left;
}

void CaretEdges::XToCp(int32_t x, int32_t& index, bool& trailing) const {
  // With no clusters, x below 0 is before the start and anything else is past the end.
  const bool beforeStart = visual_.empty() ? x < 0 : rightToLeft_ ? x >= width_ : x < 0;
  const bool pastEnd = visual_.empty() || (rightToLeft_ ? x < 0 : x >= width_);
  if (beforeStart) {
    index = -1;
    trailing = true;
    return;
  }
  if (pastEnd) {
    index = static_cast<int32_t>(length_);
    trailing = false;
    return;
  }
  // The first cluster whose right edge lies beyond x.
  auto it = std::upper_bound(visual_.begin(), visual_.end(), x,
                             [](int32_t value, const Cluster& c) { return value < c.right; });
  if (it == visual_.end()) --it;
  index = static_cast<int32_t>(it->first);
  // For a cluster spanning 10..20, x = 15 gives 2*5 >= 10, so the right half.
  const bool rightHalf = 2 * (x - it->left) >= it->right - it->left;
  trailing = rightHalf != rightToLeft_;
}

}  // namespace platform::text
