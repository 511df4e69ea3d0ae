/*
 * Tries the start point first, then 3 rings of 8 steps each, at 60, 120 and 180 units out.
 * Distance is measured on x and z only. For example, with start (0,0,0) taken the first try is
 * (60,0,0), and a ring-1 diagonal such as (60,0,-60) lies about 84.9 away. The start is returned
 * when all 24 tries are taken.
 */
#include "tools/community-server/home_places.h"

#include <cmath>

namespace community_server {
namespace {

constexpr int kRings = 3;

bool Free(const Place& p, const std::vector<Place>& taken) {
  for (const Place& other : taken)
    if (std::hypot(p[0] - other[0], p[2] - other[2]) < kAvatarSpacing) return false;
  return true;
}

}  // namespace

Place FreePlaceNear(const Place& start, const std::vector<Place>& taken) {
  if (Free(start, taken)) return start;
  // Unit steps on the floor's plane: right, left, back, front, then the
  // four diagonals.
  static constexpr float kSteps[][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (int ring = 1; ring <= kRings; ++ring) {
    for (const auto& step : kSteps) {
      const float reach = kAvatarSpacing * static_cast<float>(ring);
      const Place p{start[0] + step[0] * reach, start[1], start[2] + step[1] * reach};
      if (Free(p, taken)) return p;
    }
  }
  return start;
}

}  // namespace community_server
