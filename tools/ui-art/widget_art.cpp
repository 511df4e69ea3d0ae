/*
 * Paints the widget look images: panel, title bar, buttons, edit fields, list rows, status dots,
 * divider and small icons. Each public painter passes its own colours to one of the private
 * helpers or draws directly, sizing its shapes from the canvas it is given. Layers go back to
 * front: any soft shadow first, then the fill, then shading and outline on top.
 */
#include "tools/ui-art/widget_art.h"

#include <algorithm>
#include <cmath>

#include "tools/ui-art/shapes.h"

namespace orv::art {

namespace {

const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kBlack = Hex(0x000000);

// Replaces the alpha rather than scaling it.
Rgba WithAlpha(Rgba c, float a) {
  c.a = a;
  return c;
}

// A rim whose light falls from the top: `top` at the upper edge to `bottom`
// at the lower one.
Paint LitFromAbove(float height, const Rgba& top, const Rgba& bottom) {
  return VerticalGradient(0, top, height, bottom);
}

// Colours are 0xRRGGBB. opacity scales the fill, drop shadow, top highlight and outline, but not
// the pressed inner shadow.
struct ButtonColours {
  uint32_t top, bottom, rim;
  float highlight;  // the inner top highlight's alpha
  bool sunk;        // pressed: a shadow inside the top edge instead of light
  float opacity;
};

void PaintButton(Canvas& c, const ButtonColours& k) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  // The body stops 1.5 pixels above the bottom to leave room for the shadow moved one pixel down.
  // On 48x32 it spans (1, 1) to (47, 30.5) with 6-pixel corners.
  Shape body = RoundedRect(1, 1, w - 1, h - 1.5f, 6);
  // A pressed button gets no drop shadow, so it looks flush with the panel.
  if (!k.sunk) c.Soften(Moved(body, 0, 1), WithAlpha(kBlack, 0.35f * k.opacity), 1.5f);
  c.Fill(body, VerticalGradient(1, Hex(k.top), h - 1.5f, Hex(k.bottom)), k.opacity);
  if (k.sunk) {
    // A 3-pixel band inside the edge darkens from y 1 and clears by y 5, so only the top edge
    // looks sunk.
    c.Rim(body, 3, VerticalGradient(1, WithAlpha(kBlack, 0.35f), 5, WithAlpha(kBlack, 0.0f)));
  } else {
    // The upper inner edge catches the light; the lower half stays clean.
    c.Rim(Grown(body, -1), 1,
          VerticalGradient(2, WithAlpha(kWhite, k.highlight * k.opacity), h / 2, WithAlpha(kWhite, 0.0f)));
  }
  c.Rim(body, 1, Solid(WithAlpha(Hex(k.rim), k.opacity)));
}

void PaintEditField(Canvas& c, uint32_t rim, float glow) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  Shape field = RoundedRect(1, 1, w - 1, h - 1, 4);
  c.Fill(field, VerticalGradient(1, Hex(0x0A101C, 0.95f), h, Hex(0x111A2B, 0.95f)));
  // Sunk into the panel: a shadow inside the top edge.
  c.Rim(field, 3, VerticalGradient(1, WithAlpha(kBlack, 0.55f), 5, WithAlpha(kBlack, 0.0f)));
  // Subtract(Grown(field, 0.5), field) is a half-pixel ring just outside the edge. Soften fades it
  // over a pixel on both sides, so the glow straddles the outline drawn next.
  if (glow > 0) c.Soften(Subtract(Grown(field, 0.5f), field), Hex(rim, glow), 1.0f);
  c.Rim(field, 1, Solid(Hex(rim)));
}

// A light field for text written in dark letters, where the dark caret of a
// multi-line field shows.
void PaintLightEditField(Canvas& c, uint32_t rim, float glow) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  Shape field = RoundedRect(1, 1, w - 1, h - 1, 4);
  c.Fill(field, VerticalGradient(1, Hex(0xD6DEEC), h, Hex(0xE9EEF6)));
  // The inner shadow is lighter here than on the dark field (0.25 against 0.55).
  c.Rim(field, 3, VerticalGradient(1, WithAlpha(kBlack, 0.25f), 5, WithAlpha(kBlack, 0.0f)));
  if (glow > 0) c.Soften(Subtract(Grown(field, 0.5f), field), Hex(rim, glow), 1.0f);
  c.Rim(field, 1, Solid(Hex(rim)));
}

void PaintListRow(Canvas& c, const Rgba& fillTop, const Rgba& fillBottom, const Rgba& rim) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  // The row is inset half a pixel so the outline lies inside the canvas. The colours carry their
  // own alpha, so a row stays see-through.
  Shape row = RoundedRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 4);
  c.Fill(row, VerticalGradient(0, fillTop, h, fillBottom));
  c.Rim(row, 1, Solid(rim));
}

void PaintDot(Canvas& c, uint32_t light, uint32_t dark) {
  // The radius comes from the width alone, so the dot is centred only on a square canvas. On 12x12
  // it has radius 4.5 about (6, 6).
  const float r = c.Width() / 2.0f;
  Shape dot = Circle(r, r, r - 1.5f);
  c.Soften(Moved(dot, 0, 0.5f), WithAlpha(kBlack, 0.4f), 1.0f);
  // The gradient centre sits up and to the left of the dot's centre, putting the light colour
  // there.
  c.Fill(dot, RadialGradient(r - 1.5f, r - 1.5f, r, Hex(light), Hex(dark)));
  c.Rim(dot, 1, Solid(Hex(dark, 0.9f)));
  // A small white highlight, drawn after the outline, up and to the left of centre.
  c.Fill(Circle(r - 1.2f, r - 1.4f, 1.2f), Solid(WithAlpha(kWhite, 0.55f)));
}

}  // namespace

void PaintPanel(Canvas& c) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  // Margins of 3 at the sides, 2 at the top and 4 at the bottom leave room for the shadow moved
  // 1.5 down and blurred 3. With the 10-pixel corners they stay within the 16-pixel inset the
  // table gives panel.png.
  Shape card = RoundedRect(3, 2, w - 3, h - 4, 10);
  c.Soften(Moved(card, 0, 1.5f), WithAlpha(kBlack, 0.5f), 3.0f);
  c.Fill(card, VerticalGradient(2, Hex(0x243554, 0.97f), h - 4, Hex(0x141D30, 0.97f)));
  // The inner highlight fades out between y 2 and 14, so only the top of the card catches it.
  c.Rim(Grown(card, -1), 1, VerticalGradient(2, WithAlpha(kWhite, 0.10f), 14, WithAlpha(kWhite, 0.0f)));
  c.Rim(card, 1, LitFromAbove(h, Hex(0x7C9BD0, 0.65f), Hex(0x3A4E74, 0.45f)));
}

void PaintTitleBar(Canvas& c) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  Shape bar = RoundedRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 6);
  c.Fill(bar, VerticalGradient(0, Hex(0x30466D), h, Hex(0x1B2943)));
  c.Rim(Grown(bar, -1), 1, VerticalGradient(1, WithAlpha(kWhite, 0.18f), h / 2, WithAlpha(kWhite, 0.0f)));
  c.Rim(bar, 1, Solid(Hex(0x0E1626, 0.9f)));
}

void PaintButtonNormal(Canvas& c) {
  PaintButton(c, {0x52A6F8, 0x1F63C6, 0x163F7E, 0.45f, false, 1.0f});
}

void PaintButtonHover(Canvas& c) {
  PaintButton(c, {0x74BBFF, 0x2E7DE3, 0x1E56A8, 0.6f, false, 1.0f});
}

void PaintButtonPressed(Canvas& c) {
  // The top is darker than the bottom, the reverse of the other states, with no highlight and with
  // the sunk shading.
  PaintButton(c, {0x1A55AA, 0x2B70CF, 0x12356B, 0.0f, true, 1.0f});
}

void PaintButtonDisabled(Canvas& c) {
  // Opacity 0.7 leaves the whole disabled button partly see-through.
  PaintButton(c, {0x6B7487, 0x474F5E, 0x353B46, 0.15f, false, 0.7f});
}

void PaintEdit(Canvas& c) {
  PaintEditField(c, 0x3C4F72, 0.0f);
}

void PaintEditFocus(Canvas& c) {
  // Focus only brightens the rim and adds its glow; the field itself is unchanged.
  PaintEditField(c, 0x4FA8FF, 0.5f);
}

void PaintEditLight(Canvas& c) {
  PaintLightEditField(c, 0x3C4F72, 0.0f);
}

void PaintEditLightFocus(Canvas& c) {
  PaintLightEditField(c, 0x4FA8FF, 0.5f);
}

void PaintListHover(Canvas& c) {
  PaintListRow(c, WithAlpha(kWhite, 0.09f), WithAlpha(kWhite, 0.04f), WithAlpha(kWhite, 0.10f));
}

void PaintListSelected(Canvas& c) {
  PaintListRow(c, Hex(0x4A9BF0, 0.50f), Hex(0x2F74D0, 0.40f), Hex(0x74B8FF, 0.75f));
}

void PaintDivider(Canvas& c) {
  const float w = static_cast<float>(c.Width());
  // Fades out at both ends; a dark groove over a faint light line.
  auto fade = [w](float x) { return 1.0f - std::pow(std::abs(2.0f * x / w - 1.0f), 3.0f); };
  // The shapes return -1 or 1, meaning full or no coverage, so the row with centre y 0.5 gets the
  // dark line and the row at 1.5 gets the light one.
  c.Fill([](float, float y) { return y < 1 ? -1.0f : 1.0f; },
         [&](float x, float) { return WithAlpha(kBlack, 0.45f * fade(x)); });
  c.Fill([](float, float y) { return y >= 1 ? -1.0f : 1.0f; },
         [&](float x, float) { return Hex(0x9DBBEA, 0.22f * fade(x)); });
}

void PaintDotOnline(Canvas& c) {
  PaintDot(c, 0x8CF27A, 0x2E9A2A);
}

void PaintDotAway(Canvas& c) {
  PaintDot(c, 0xFFD66B, 0xC98A12);
}

void PaintDotOffline(Canvas& c) {
  PaintDot(c, 0xB7BDC8, 0x5E6573);
}

void PaintIconClose(Canvas& c) {
  // Two diagonals cross at (8, 8), the centre of the 16x16 icon, with a shadow one pixel below.
  Shape cross = Union({Capsule(4.5f, 4.5f, 11.5f, 11.5f, 1.2f), Capsule(11.5f, 4.5f, 4.5f, 11.5f, 1.2f)});
  c.Soften(Moved(cross, 0, 1), WithAlpha(kBlack, 0.5f), 1.0f);
  c.Fill(cross, Solid(Hex(0xE8EEF8)));
}

// The drop-down's arrow: a chevron pointing down.
void PaintIconArrowDown(Canvas& c) {
  // Both strokes meet at (8, 10), the chevron's point.
  Shape chevron = Union({Capsule(4.5f, 6.5f, 8, 10, 1.2f), Capsule(8, 10, 11.5f, 6.5f, 1.2f)});
  c.Soften(Moved(chevron, 0, 1), WithAlpha(kBlack, 0.5f), 1.0f);
  c.Fill(chevron, Solid(Hex(0xE8EEF8)));
}

void PaintIconMinimize(Canvas& c) {
  // A flat stroke across the lower part of the icon.
  Shape bar = Capsule(4, 11, 12, 11, 1.2f);
  c.Soften(Moved(bar, 0, 1), WithAlpha(kBlack, 0.5f), 1.0f);
  c.Fill(bar, Solid(Hex(0xE8EEF8)));
}

}  // namespace orv::art
