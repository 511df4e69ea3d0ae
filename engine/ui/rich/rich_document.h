// The parsed form of rich text: paragraphs of styled text runs and images,
// and the links they belong to. Text elements hold a reference to their font
// and image elements one to their texture; both are released when the
// element is freed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text/text_buffer.h"

namespace VL3D {
class CVLBaseObject;
class CVLMeasuringFont;
}  // namespace VL3D

namespace VL3D::UI {

// The tag kinds; a style entry records the kind that pushed it (0: the base).
enum RichTagKind : int32_t {
  kRichTagNone = 0,
  kRichTagFont = 1,
  kRichTagLink = 2,
  kRichTagImage = 3,
  kRichTagBold = 4,
  kRichTagItalic = 5,
  kRichTagBreak = 6,
  kRichTagParagraph = 7,
};

enum RichEffect : int32_t { kRichEffectNone = 0, kRichEffectBorder = 1, kRichEffectShadow = 2 };
enum RichAlign : int32_t { kRichAlignLeft = 1, kRichAlignCenter = 2, kRichAlignRight = 4 };

// Every list of a document stops growing here, as the engine's arrays do.
inline constexpr size_t kRichMaxListSize = 65535;
// Markup numbers are bounded before they reach layout and drawing: image
// sides, outline widths and shadow offsets beyond these are taken at the bound.
inline constexpr int32_t kRichMaxImageSide = 4096;
inline constexpr int32_t kRichMaxEffectPixels = 64;

struct RichStyle {
  static constexpr size_t kFaceSize = 32;
  char face[kFaceSize] = {};  // GBK
  int32_t size = 12;
  int32_t italic = 0;
  int32_t weight = 400;
  uint32_t color = 0xFF000000u;
  uint32_t effectColor = 0xFF000000u;
  int32_t effect = kRichEffectNone;
  int32_t borderWidth = 0;
  int32_t shadowX = 0;
  int32_t shadowY = 0;
  int32_t kind = kRichTagNone;
};

enum RichElementKind : int32_t { kRichElementText = 1, kRichElementImage = 3 };

struct RichElement {
  explicit RichElement(int32_t elementKind) : kind(elementKind) {}
  virtual ~RichElement() = default;
  RichElement(const RichElement&) = delete;
  RichElement& operator=(const RichElement&) = delete;

  const int32_t kind;
  int32_t link = -1;
};

struct RichTextElement final : RichElement {
  RichTextElement() : RichElement(kRichElementText) {}
  ~RichTextElement() override;
  // Takes over the caller's reference of font (released with the element)
  // and measures the text with it.
  void SetFont(CVLMeasuringFont* newFont);

  CVLTextBuffer text;
  RichStyle style;  // its size is the font's real height
  CVLMeasuringFont* font = nullptr;
  uint32_t drawColor = 0;
  uint32_t background = 0xFFFFFFFFu;
  bool hasBackground = false;
  uint32_t drawBackground = 0xFFFFFFFFu;
  bool drawHasBackground = false;
};

struct RichImageElement final : RichElement {
  RichImageElement() : RichElement(kRichElementImage) {}
  ~RichImageElement() override;

  std::u16string source;
  CVLBaseObject* texture = nullptr;  // one reference held
  uint32_t color = 0xFFFFFFFFu;
  int32_t width = 0;
  int32_t height = 0;
  bool sizePending = false;
};

// A part of one element on one row: its characters first..last (0 and 0
// for an image), and its size (the element's height plus the line spacing).
struct RichPiece {
  int32_t element = 0;
  int32_t first = 0;
  int32_t last = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct RichRow {
  std::vector<RichPiece> pieces;
  int32_t height = 0;
};

struct RichParagraph {
  int32_t firstRowMinHeight = 0;
  int32_t height = 0;
  int32_t align = kRichAlignLeft;
  std::vector<std::unique_ptr<RichElement>> elements;
  std::vector<RichRow> rows;  // made by layout
};

struct RichElementRef {
  int32_t paragraph = 0;
  int32_t element = 0;
};

struct RichLink {
  int32_t index = 0;
  std::u16string href;
  std::u16string cmd;
  std::u16string params;
  std::u16string title;
  uint32_t hotColor = 0;
  bool hotColorGiven = false;
  uint32_t hotBackground = 0;
  bool hotBackgroundGiven = false;
  int32_t flag = 0;  // the group number handed on with a click
  std::vector<RichElementRef> elements;
};

struct RichDocument {
  std::vector<RichParagraph> paragraphs;
  std::vector<RichLink> links;
};

}  // namespace VL3D::UI
