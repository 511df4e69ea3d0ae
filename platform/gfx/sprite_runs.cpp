/*
 * Sorts sprite quads into runs of one texture each, using a grid of 16-pixel cells to decide how
 * far back a quad may go to join a run of its texture. Add finds the quad's padded pixel rectangle
 * (Bounds), asks the grid for the earliest run it may join (FirstAllowedRun), picks or opens a run
 * (RunFor) and records that run on the grid (Mark). Send draws the runs in order and Drop empties
 * them. Drop also bumps the grid's generation, so every cell then reads as untouched without being
 * cleared. Until SetArea has built a grid, Bounds fails and each quad may only join the newest
 * run.
 */
#include "platform/gfx/sprite_runs.h"

#include <algorithm>
#include <cmath>

namespace platform::gfx {
namespace {

constexpr int32_t kCellSize = 16;
// Screens larger than this share the edge cells (still correct, only less
// merging there).
constexpr uint32_t kLargestArea = 8192;
// How many runs back a quad looks for one of its texture: enough for a
// window's layers and the glyph pages of its text.
constexpr int32_t kRunsLookedBack = 64;

bool Intersect(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh) {
  return aLow <= bHigh && bLow <= aHigh;
}

}  // namespace

void SpriteRuns::SetArea(uint32_t width, uint32_t height) {
  // A ceiling division of the clamped edge by the cell size: width 1920 gives 120 columns and
  // width 1000 gives 63. A zero edge still gets one cell, and edges above 8192 get 512.
  const uint32_t columns = (std::clamp(width, 1u, kLargestArea) + kCellSize - 1) / kCellSize;
  const uint32_t rows = (std::clamp(height, 1u, kLargestArea) + kCellSize - 1) / kCellSize;
  // An unchanged grid keeps its cells, so marks made earlier in the batch stay valid.
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<size_t>(columns) * rows, Cell{});
  // Fresh cells carry generation 0, so with generation 1 every cell reads as untouched.
  generation_ = 1;
}

bool SpriteRuns::Bounds(const TransformedVertex corners[4], Area& area) const {
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  // Non-finite corners, or no grid yet, make the caller fall back to the newest run.
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
    return false;
  if (cells_.empty()) return false;
  // One pixel more on every side than any pixel centre the quad can cover,
  // then held to the grid (holding keeps overlapping ranges overlapping).
  const float lastX = static_cast<float>(columns_ * kCellSize - 1);
  const float lastY = static_cast<float>(rows_ * kCellSize - 1);
  // With minX 10.5 and maxX 20.2, the area runs from pixel 9 to pixel 22. Clamping piles
  // off-screen coordinates onto the edge pixels, so quads beyond the same edge still overlap
  // there.
  area.left = static_cast<int32_t>(std::clamp(std::floor(minX) - 1.0f, 0.0f, lastX));
  area.right = static_cast<int32_t>(std::clamp(std::ceil(maxX) + 1.0f, 0.0f, lastX));
  area.top = static_cast<int32_t>(std::clamp(std::floor(minY) - 1.0f, 0.0f, lastY));
  area.bottom = static_cast<int32_t>(std::clamp(std::ceil(maxY) + 1.0f, 0.0f, lastY));
  return true;
}

// A quad may join run r only if no run after r overlaps it. Joining any earlier run would draw the
// quad before a later quad it overlaps.
int32_t SpriteRuns::FirstAllowedRun(const Area& area) const {
  int32_t first = floor_;
  for (int32_t row = area.top / kCellSize; row <= area.bottom / kCellSize; ++row) {
    for (int32_t column = area.left / kCellSize; column <= area.right / kCellSize; ++column) {
      const Cell& cell = cells_[static_cast<size_t>(row) * columns_ + static_cast<size_t>(column)];
      if (cell.generation != generation_) continue;
      const Area& covered = cell.latestArea;
      const bool overlapsLatest = Intersect(area.left, area.right, covered.left, covered.right) &&
                                  Intersect(area.top, area.bottom, covered.top, covered.bottom);
      // If the cell's latest run is 5 with area [0,7]x[0,7] and its earlier run is 2, a quad over
      // [10,15]x[0,7] may go back to run 2, but an overlapping quad may go no further back than
      // run 5. The earlier run's rectangle is not kept, so it is always treated as an overlap.
      first = std::max(first, overlapsLatest ? cell.latest : cell.earlier);
    }
  }
  return first;
}

void SpriteRuns::Mark(const Area& area, int32_t run) {
  for (int32_t row = area.top / kCellSize; row <= area.bottom / kCellSize; ++row) {
    for (int32_t column = area.left / kCellSize; column <= area.right / kCellSize; ++column) {
      Cell& cell = cells_[static_cast<size_t>(row) * columns_ + static_cast<size_t>(column)];
      // The area cut to this cell's pixels, so a cell records only what lies inside it.
      const Area inCell{std::max(area.left, column * kCellSize), std::max(area.top, row * kCellSize),
                        std::min(area.right, column * kCellSize + kCellSize - 1),
                        std::min(area.bottom, row * kCellSize + kCellSize - 1)};
      if (cell.generation != generation_) {
        // A cell from an older batch starts over with this run alone.
        cell = Cell{generation_, run, -1, inCell};
      } else if (run > cell.latest) {
        // The run that was latest becomes a candidate for earlier, and only its rectangle is
        // forgotten.
        cell.earlier = std::max(cell.earlier, cell.latest);
        cell.latest = run;
        cell.latestArea = inCell;
      } else if (run == cell.latest) {
        // The same run again grows the rectangle to the bounding box of both, which may cover more
        // pixels than were drawn.
        Area& a = cell.latestArea;
        a = Area{std::min(a.left, inCell.left), std::min(a.top, inCell.top), std::max(a.right, inCell.right),
                 std::max(a.bottom, inCell.bottom)};
      } else {
        // A quad that joined an older run leaves the latest run and its rectangle as they are.
        cell.earlier = std::max(cell.earlier, run);
      }
    }
  }
}

int32_t SpriteRuns::RunFor(ITexture* texture, int32_t first) {
  const int32_t used = static_cast<int32_t>(used_);
  // Scans from the newest run back to first, at most 64 runs. With 100 runs and first 0, it looks
  // at runs 99 down to 36.
  for (int32_t run = used - 1; run >= std::max(first, used - kRunsLookedBack); --run) {
    if (runs_[static_cast<size_t>(run)].texture == texture) return run;
  }
  // Entries past used_ keep their vertex storage from earlier batches and are reused before new
  // ones are made.
  if (used_ == runs_.size()) runs_.emplace_back();
  runs_[used_].texture = texture;
  return static_cast<int32_t>(used_++);
}

void SpriteRuns::Add(ITexture* texture, const TransformedVertex corners[4]) {
  Area area;
  int32_t run = 0;
  if (Bounds(corners, area)) {
    run = RunFor(texture, FirstAllowedRun(area));
    Mark(area, run);
  } else {
    run = RunFor(texture, static_cast<int32_t>(used_) - 1);
    // An unplaced quad could overlap anything, so later quads may not go back before its run.
    floor_ = run;
  }
  // Two triangles: top-left, top-right, bottom-left; bottom-left, top-right, bottom-right.
  std::vector<TransformedVertex>& vertices = runs_[static_cast<size_t>(run)].vertices;
  for (int index : {0, 1, 2, 2, 1, 3}) vertices.push_back(corners[index]);
}

HRESULT SpriteRuns::Send(IDevice& device, uint64_t& draws) {
  HRESULT result = S_OK;
  // All runs share one vertex format, so it is set once, and only if there is something to draw.
  if (used_ != 0) device.SetFVF(kFvfTransformedTextured);
  for (size_t i = 0; i < used_; ++i) {
    Run& run = runs_[i];
    device.SetTexture(0, run.texture);
    const HRESULT hr =
        device.DrawPrimitiveUP(kPrimitiveTriangleList, static_cast<uint32_t>(run.vertices.size() / 3),
                               run.vertices.data(), sizeof(TransformedVertex));
    // A failed run does not stop the rest: every run is still drawn and counted, and the first
    // failure is returned.
    if (Failed(hr) && Succeeded(result)) result = hr;
    ++draws;
  }
  // The batch is emptied even after a failure.
  Drop();
  return result;
}

bool SpriteRuns::Holds(const ITexture* texture) const {
  for (size_t i = 0; i < used_; ++i) {
    if (runs_[i].texture == texture) return true;
  }
  return false;
}

void SpriteRuns::Drop() {
  for (size_t i = 0; i < used_; ++i) {
    // clear keeps the vector's capacity for the next batch.
    runs_[i].vertices.clear();
    runs_[i].texture = nullptr;
  }
  used_ = 0;
  floor_ = 0;
  // When the counter wraps to 0, every cell is reset to 0 and the counter restarts at 1, so no
  // cell from an old batch can match the current generation.
  if (++generation_ == 0) {
    for (Cell& cell : cells_) cell.generation = 0;
    generation_ = 1;
  }
}

}  // namespace platform::gfx
