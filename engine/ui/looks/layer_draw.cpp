// Placement of an image layer in a destination rectangle by its mode and
// alignment, and the nine-part background.
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {
namespace {

// Signed differences: an inverted rectangle gives a negative extent, which the callers below treat
// as having no area.
int32_t W(const LookRect& r) {
  return r.right - r.left;
}
int32_t H(const LookRect& r) {
  return r.bottom - r.top;
}

// Left wins over centre, and right is the fallback when neither bit is set. Example: a destination
// from 10 to 110 and a width of 40, centred, gives 10 + (100 - 40) / 2 = 40.
int32_t PlaceX(uint32_t align, const LookRect& d, int32_t w) {
  if (align & kAlignLeft) return d.left;
  if (align & kAlignCenter) return d.left + (W(d) - w) / 2;
  return d.right - w;
}

int32_t PlaceY(uint32_t align, const LookRect& d, int32_t h) {
  if (align & kAlignTop) return d.top;
  if (align & kAlignMiddle) return d.top + (H(d) - h) / 2;
  return d.bottom - h;
}

// Fits (w, h) into the destination keeping w/h; false for a size without
// area (nothing can be fitted, and w/h would divide by zero).
bool FitInto(const LookRect& d, int32_t& w, int32_t& h) {
  if (w <= 0 || h <= 0 || W(d) <= 0 || H(d) <= 0) return false;
  // Example: a 200x100 size into a 100x100 destination has ratio 2. The destination ratio of 1 is
  // smaller, so w = 100 and h = 100 / 2 = 50. Truncation to int can lose a pixel.
  double ratio = static_cast<double>(w) / h;
  if (static_cast<double>(W(d)) / H(d) >= ratio) {
    h = H(d);
    w = static_cast<int32_t>(ratio * h);
  } else {
    w = W(d);
    h = static_cast<int32_t>(w / ratio);
  }
  return true;
}

void DrawSized(IUiPainter& painter, CVLImageLayer& layer, const LookRect& d, int32_t w, int32_t h,
               uint32_t color) {
  int32_t x = PlaceX(layer.align, d, w);
  int32_t y = PlaceY(layer.align, d, h);
  // An unchanged size draws the source unscaled at (x, y). Any other size is stretched onto the
  // placed rectangle.
  if (w == W(layer.source) && h == H(layer.source)) {
    painter.DrawImage(*layer.texture, layer.animationTime, layer.source, x, y, color);
  } else {
    painter.DrawImageStretched(*layer.texture, layer.animationTime, layer.source, {x, y, x + w, y + h},
                               color);
  }
}

}  // namespace

void DrawLayer(IUiPainter& painter, CVLImageLayer& layer, const LookRect& d, const LookRect* size,
               float alpha) {
  if (layer.texture == nullptr) return;
  uint32_t color = ScaleAlpha(layer.color, alpha);
  const LookRect& s = layer.source;
  switch (layer.mode) {
    // Without a given size the source is drawn at its own size, even when it is larger than the
    // destination. With one, an empty destination draws nothing, and a size that does not fit is
    // shrunk keeping its shape but never grown.
    case kModeNotSet: {
      int32_t w = size != nullptr ? W(*size) : W(s);
      int32_t h = size != nullptr ? H(*size) : H(s);
      if (size != nullptr) {
        if (W(d) <= 0 || H(d) <= 0) return;
        if ((w > W(d) || h > H(d)) && !FitInto(d, w, h)) return;
      }
      DrawSized(painter, layer, d, w, h, color);
      return;
    }
    // Spans the destination's full width at the own or given height, placed vertically by the
    // alignment.
    case kModeHorizontal: {
      int32_t h = size != nullptr ? H(*size) : H(s);
      int32_t y = PlaceY(layer.align, d, h);
      painter.DrawImageStretched(*layer.texture, layer.animationTime, s, {d.left, y, d.right, y + h}, color);
      return;
    }
    case kModeVertical: {
      int32_t w = size != nullptr ? W(*size) : W(s);
      int32_t x = PlaceX(layer.align, d, w);
      painter.DrawImageStretched(*layer.texture, layer.animationTime, s, {x, d.top, x + w, d.bottom}, color);
      return;
    }
    // Unlike notset, the size is scaled up as well as down until it touches the destination.
    case kModeStretchFit: {
      int32_t w = size != nullptr ? W(*size) : W(s);
      int32_t h = size != nullptr ? H(*size) : H(s);
      if (!FitInto(d, w, h)) return;
      DrawSized(painter, layer, d, w, h, color);
      return;
    }
    default:  // stretch, tile and unknown modes
      painter.DrawImageStretched(*layer.texture, layer.animationTime, s, d, color);
      return;
  }
}

// Window and source are cut by the same insets, so corners keep their source size and only the
// edges and centre scale.
void DrawNinePart(IUiPainter& painter, CVLImageLayer& layer, const LookRect& r, const int32_t insets[4],
                  float alpha) {
  if (layer.texture == nullptr) return;
  const int32_t top = insets[0], left = insets[1], right = insets[2], bottom = insets[3];
  const LookRect s = layer.source;
  uint32_t color = ScaleAlpha(layer.color, alpha);
  IUiTexture& texture = *layer.texture;
  float time = layer.animationTime;

  // The centre goes through DrawLayer, so it honours the layer's mode. DrawLayer reads
  // layer.source, so the source is narrowed to the inner part for the call and put back
  // afterwards. The edges and corners use s, the copy taken before. Insets that leave no area skip
  // the centre, and then the edges along that axis too.
  LookRect centre{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
  if (W(centre) > 0 && H(centre) > 0) {
    LookRect saved = layer.source;
    layer.source = {s.left + left, s.top + top, s.right - right, s.bottom - bottom};
    DrawLayer(painter, layer, centre, nullptr, alpha);
    layer.source = saved;
  }
  // Edges, stretched whatever the mode: left, top, right, bottom.
  if (left > 0 && H(centre) > 0)
    painter.DrawImageStretched(texture, time, {s.left, s.top + top, s.left + left, s.bottom - bottom},
                               {r.left, centre.top, centre.left, centre.bottom}, color);
  if (top > 0 && W(centre) > 0)
    painter.DrawImageStretched(texture, time, {s.left + left, s.top, s.right - right, s.top + top},
                               {centre.left, r.top, centre.right, centre.top}, color);
  if (right > 0 && H(centre) > 0)
    painter.DrawImageStretched(texture, time, {s.right - right, s.top + top, s.right, s.bottom - bottom},
                               {centre.right, centre.top, r.right, centre.bottom}, color);
  if (bottom > 0 && W(centre) > 0)
    painter.DrawImageStretched(texture, time, {s.left + left, s.bottom - bottom, s.right - right, s.bottom},
                               {centre.left, centre.bottom, centre.right, r.bottom}, color);
  // Corners, unscaled: top-left, top-right, bottom-right, bottom-left.
  if (top > 0 && left > 0)
    painter.DrawImage(texture, time, {s.left, s.top, s.left + left, s.top + top}, r.left, r.top, color);
  // The right corners start at centre.right and the bottom ones at centre.bottom, which puts them
  // flush with the window's far edges.
  if (top > 0 && right > 0)
    painter.DrawImage(texture, time, {s.right - right, s.top, s.right, s.top + top}, centre.right, r.top,
                      color);
  if (bottom > 0 && right > 0)
    painter.DrawImage(texture, time, {s.right - right, s.bottom - bottom, s.right, s.bottom}, centre.right,
                      centre.bottom, color);
  if (bottom > 0 && left > 0)
    painter.DrawImage(texture, time, {s.left, s.bottom - bottom, s.left + left, s.bottom}, r.left,
                      centre.bottom, color);
}

}  // namespace VL3D::UI
