// Image layers, font descriptions and state looks: their fields, copies and
// the textures and fonts they hold.
#include "engine/ui/looks/state_look.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx/sprite_font.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {
namespace {
// SetPath refuses texts shorter than this.
constexpr size_t kMinPathLength = 5;

// Source coordinates come from layouts and scripts as any 32-bit value;
// kept within this range, sums with a window's coordinates or insets (held
// to the same range) cannot overflow.
constexpr int64_t kMaxCoordinate = int64_t{1} << 28;

// The negated comparison also sends NaN to the lower bound, since NaN fails every comparison.
// Values past either end are clamped. Example: 1e12 becomes 268435456.
int32_t ClampCoordinate(double value) {
  if (!(value > -kMaxCoordinate)) return static_cast<int32_t>(-kMaxCoordinate);
  if (value > kMaxCoordinate) return static_cast<int32_t>(kMaxCoordinate);
  return static_cast<int32_t>(value);
}

LookRect ClampRect(const LookRect& r) {
  return {ClampCoordinate(r.left), ClampCoordinate(r.top), ClampCoordinate(r.right),
          ClampCoordinate(r.bottom)};
}

int32_t ScaledCoordinate(int32_t value, double scale) {
  return ClampCoordinate(value * scale);
}
}  // namespace

CVLImageLayer::~CVLImageLayer() {
  ReleaseTexture();
}

void CVLImageLayer::ReleaseTexture() {
  if (texture != nullptr) texture->Release();
  texture = nullptr;
}

// On failure the previous path stays. Otherwise the text is copied with its terminator into a
// fresh buffer.
bool CVLImageLayer::SetPath(const char* text) {
  if (text == nullptr || std::strlen(text) < kMinPathLength) return false;
  size_t length = std::strlen(text);
  path.reset(new char[length + 1]);
  std::memcpy(path.get(), text, length + 1);
  return true;
}

// source, imageSource and size all restart from the clamped rectangle. If a texture with a known
// image width is already held, source is converted at once; otherwise that waits for the first
// Ready.
void CVLImageLayer::SetSource(const LookRect& rect) {
  source = ClampRect(rect);
  imageSource = source;
  size = source;
  fitted = false;
  if (texture != nullptr && texture->ImageWidth() != 0) Fit();
}

void CVLImageLayer::SetAlign(uint32_t word) {
  align = ApplyAlign(align, word);
}

// The source is reset to imageSource before the new texture is asked for, so Fit scales from the
// rectangle as given and never from one already scaled.
bool CVLImageLayer::Reload(IUiResources* resources, bool fromProgramFolder) {
  ReleaseTexture();
  source = imageSource;
  fitted = false;
  if (resources == nullptr || !path) return false;
  texture = resources->LoadTexture(path.get(), fromProgramFolder);
  return texture != nullptr;
}

// Example: a 300x200 image on a 512x256 surface gives sx about 1.707 and sy 1.28, so a source left
// of 100 becomes 170. Matching sizes leave source as it is. An unknown size returns without
// setting fitted, so the next Ready tries again.
void CVLImageLayer::Fit() {
  uint32_t surfaceWidth = 0, surfaceHeight = 0;
  uint32_t imageWidth = texture->ImageWidth(), imageHeight = texture->ImageHeight();
  if (imageWidth == 0 || imageHeight == 0 || !texture->SurfaceSize(surfaceWidth, surfaceHeight)) return;
  if (surfaceWidth != imageWidth || surfaceHeight != imageHeight) {
    double sx = static_cast<double>(surfaceWidth) / imageWidth;
    double sy = static_cast<double>(surfaceHeight) / imageHeight;
    source.left = ScaledCoordinate(imageSource.left, sx);
    source.right = ScaledCoordinate(imageSource.right, sx);
    source.top = ScaledCoordinate(imageSource.top, sy);
    source.bottom = ScaledCoordinate(imageSource.bottom, sy);
  }
  fitted = true;
}

// Fitting waits until the texture reports ready, and is retried on each call until it succeeds.
bool CVLImageLayer::Ready() {
  if (texture == nullptr || !texture->MakeReady()) return false;
  if (!fitted) Fit();
  return true;
}

// The copy holds no texture. Its source restarts from imageSource with fitted false, so it is
// fitted on its own after a Reload and its first Ready.
std::unique_ptr<CVLImageLayer> CVLImageLayer::Copy() const {
  auto copy = std::make_unique<CVLImageLayer>();
  copy->mode = mode;
  copy->align = align;
  if (path) copy->SetPath(path.get());
  copy->source = imageSource;
  copy->imageSource = imageSource;
  copy->size = size;
  copy->color = color;
  copy->fitted = false;
  copy->animationTime = animationTime;
  copy->playing = playing;
  return copy;
}

CVLFontDesc::~CVLFontDesc() {
  ReleaseFont();
}

void CVLFontDesc::ReleaseFont() {
  if (font != nullptr) font->Release();
  font = nullptr;
}

void CVLFontDesc::SetFace(const char* text) {
  std::snprintf(face, sizeof(face), "%s", text != nullptr ? text : "");
}

// Without resources the description is left with no font. A positive actual height replaces size,
// so a later Remake asks for that height.
void CVLFontDesc::Remake(IUiResources* resources) {
  ReleaseFont();
  if (resources == nullptr) return;
  font = resources->GetFont(face, size, weight, italic ? 1 : 0);
  if (font != nullptr && font->ActualHeight() > 0) size = font->ActualHeight();
}

std::unique_ptr<CVLFontDesc> CVLFontDesc::Copy() const {
  auto copy = std::make_unique<CVLFontDesc>();
  std::memcpy(copy->face, face, sizeof(face));
  copy->size = size;
  copy->italic = italic;
  copy->weight = weight;
  copy->underline = underline;
  copy->textColor = textColor;
  copy->effectColor = effectColor;
  copy->effect = effect;
  copy->borderWidth = borderWidth;
  copy->shadowDx = shadowDx;
  copy->shadowDy = shadowDy;
  return copy;
}

std::unique_ptr<CVLStateLook> CVLStateLook::Copy() const {
  auto copy = std::make_unique<CVLStateLook>();
  if (font) copy->font = font->Copy();
  if (background) copy->background = background->Copy();
  if (foreground) copy->foreground = foreground->Copy();
  return copy;
}

// Example: 0x80FF0000 with alpha 0.5 gives 128 * 0.5 = 64, that is 0x40FF0000. The colour bytes
// are kept as they are.
uint32_t ScaleAlpha(uint32_t color, float alpha) {
  if (alpha >= 0.999f || alpha < 0.0f) return color;
  uint32_t a = static_cast<uint32_t>(static_cast<float>(color >> 24) * alpha);
  return (color & 0x00FFFFFFu) | (a << 24);
}

}  // namespace VL3D::UI
