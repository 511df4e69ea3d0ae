// The look of one visual state of a window: an optional font description
// and optional background and foreground image layers, all owned by the
// look (and the look by its window).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/gfx/types.h"

namespace VL3D {
class CVLSpriteFont;
}

namespace VL3D::UI {

class IUiPainter;
class IUiResources;
class IUiTexture;
using LookRect = platform::gfx::Rect;

// Draw modes of an image layer (the layout words in brackets).
enum LayerMode : int32_t {
  kModeNotSet = 0,      // "notset": its own size, fitted down into the destination
  kModeStretch = 1,     // "stretch": over the whole destination
  kModeTile = 2,        // "tile": drawn as stretch
  kModeHorizontal = 3,  // "horizonal": full width, own height
  kModeVertical = 4,    // "vertical": full height, own width
  kModeStretchFit = 5,  // "stretchfit": fitted into the destination, keeping its shape
};

struct CVLImageLayer {
  CVLImageLayer() = default;
  ~CVLImageLayer();
  CVLImageLayer(const CVLImageLayer&) = delete;
  CVLImageLayer& operator=(const CVLImageLayer&) = delete;

  // Paths shorter than 5 characters are not taken (false; the old one stays).
  bool SetPath(const char* text);
  // In image pixels; also the size rectangle; converted to texture pixels at
  // once when the texture is ready.
  void SetSource(const LookRect& source);
  void SetAlign(uint32_t word);
  // Adds dt to the animation time while playing.
  void Advance(float dt) {
    if (playing) animationTime += dt;
  }
  // Lets go of the texture and takes a new hold on the path; false when
  // there is none to be had.
  bool Reload(IUiResources* resources, bool fromProgramFolder = false);
  // Ready to draw: the texture is loaded with its device objects; the first
  // time the source rectangle is converted to texture pixels.
  bool Ready();
  // All fields with the path duplicated; the texture is left to be loaded.
  std::unique_ptr<CVLImageLayer> Copy() const;
  void ReleaseTexture();

  int32_t mode = kModeNotSet;
  uint32_t align = 0x10001;
  std::unique_ptr<char[]> path;
  // In texture pixels once fitted; imageSource keeps it as given, so a new
  // texture (a reload, a copy) is fitted from that and never twice.
  LookRect source;
  LookRect imageSource;
  LookRect size;
  IUiTexture* texture = nullptr;
  uint32_t color = 0xFFFFFFFFu;
  bool fitted = false;
  float animationTime = 0.0f;
  bool playing = true;

 private:
  void Fit();
};

struct CVLFontDesc {
  CVLFontDesc() = default;
  ~CVLFontDesc();
  CVLFontDesc(const CVLFontDesc&) = delete;
  CVLFontDesc& operator=(const CVLFontDesc&) = delete;

  // The fields without the font object.
  std::unique_ptr<CVLFontDesc> Copy() const;
  // Releases the old font and gets one for face, size, weight and italic;
  // the size becomes the font's actual height.
  void Remake(IUiResources* resources);
  void ReleaseFont();
  void SetFace(const char* text);

  CVLSpriteFont* font = nullptr;
  char face[32] = {};
  int32_t size = 12;
  bool italic = false;
  uint32_t weight = 400;
  bool underline = false;
  uint32_t textColor = 0xFFFFFFFFu;
  uint32_t effectColor = 0xFF000000u;
  int32_t effect = 0;  // 0 none, 1 border, 2 shadow
  int32_t borderWidth = 0;
  int32_t shadowDx = 0, shadowDy = 0;
};

enum FontEffect : int32_t { kEffectNone = 0, kEffectBorder = 1, kEffectShadow = 2 };

struct CVLStateLook {
  std::unique_ptr<CVLFontDesc> font;
  std::unique_ptr<CVLImageLayer> background;
  std::unique_ptr<CVLImageLayer> foreground;

  std::unique_ptr<CVLStateLook> Copy() const;
};

// The outline of text without an effect: width 0, opaque black, faded with
// the text like every effect colour.
inline constexpr uint32_t kPlainTextOutline = 0xFF000000u;

// The layer colour with its alpha byte scaled (a factor of at least 0.999,
// or below 0, leaves it).
uint32_t ScaleAlpha(uint32_t color, float alpha);

// Draws the layer into destination in its mode and alignment; size, when
// given, is the drawn size (only its width and height count).
void DrawLayer(IUiPainter& painter, CVLImageLayer& layer, const LookRect& destination, const LookRect* size,
               float alpha);

// The nine-part background: insets top, left, right, bottom cut the window
// rectangle and the source into a centre (drawn in the layer's mode), four
// stretched edges and four unscaled corners.
void DrawNinePart(IUiPainter& painter, CVLImageLayer& layer, const LookRect& window, const int32_t insets[4],
                  float alpha);

}  // namespace VL3D::UI
