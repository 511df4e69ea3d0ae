// The quads a sprite batch holds until it is sent, kept as runs of one
// texture each. A quad joins an earlier run of its texture when nothing
// drawn since that run covers any of its pixels: quads that share no pixel
// give the same picture in either order, so UI art and glyphs that
// alternate window by window still go out in a few draw calls, and the
// picture stays what drawing in order gives.
//
// Which runs cover what is kept on a coarse grid of screen cells: each cell
// knows the latest run that touched it with the rectangle that run covers
// there, and the latest of the earlier runs that touched it. A quad's
// rectangle is taken one pixel larger on every side, so rounding at its
// edges never hides an overlap.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/fvf.h"

namespace platform::gfx {

class SpriteRuns {
 public:
  // Cells cover [0, width) x [0, height); coordinates outside are held to
  // the edge cells, which keeps every overlap seen.
  void SetArea(uint32_t width, uint32_t height);
  // Adds the quad (corners top-left, top-right, bottom-left, bottom-right).
  void Add(ITexture* texture, const TransformedVertex corners[4]);
  // Draws the runs in order (one draw call each) and empties them; returns
  // the first failure. draws counts the calls made.
  HRESULT Send(IDevice& device, uint64_t& draws);
  // Forgets what is held without drawing it.
  void Drop();
  bool Empty() const { return used_ == 0; }
  // Whether a held run draws the texture.
  bool Holds(const ITexture* texture) const;
  size_t RunCount() const { return used_; }

 private:
  // A rectangle in whole pixels, both ends included.
  struct Area {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
  };
  struct Cell {
    uint32_t generation = 0;
    int32_t latest = -1;   // the latest run that touched the cell
    int32_t earlier = -1;  // the latest run before it that did
    Area latestArea;       // what the latest run covers in the cell
  };
  struct Run {
    ITexture* texture = nullptr;
    std::vector<TransformedVertex> vertices;
  };

  // The earliest run a quad over area may join; -1 for the whole grid.
  int32_t FirstAllowedRun(const Area& area) const;
  void Mark(const Area& area, int32_t run);
  int32_t RunFor(ITexture* texture, int32_t first);
  bool Bounds(const TransformedVertex corners[4], Area& area) const;

  std::vector<Run> runs_;  // the first used_ are held; the rest keep storage
  size_t used_ = 0;
  // Quads that could not be placed on the grid are drawn after everything
  // before them: no quad after them goes into an earlier run.
  int32_t floor_ = 0;
  std::vector<Cell> cells_;
  uint32_t columns_ = 0;
  uint32_t rows_ = 0;
  uint32_t generation_ = 1;
};

}  // namespace platform::gfx
