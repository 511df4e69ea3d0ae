/*
 * Turns rich-text markup into a document of paragraphs, text and image elements, and links. Run
 * walks the markup one UTF-16 unit at a time. Step notes where a tag or a run of text began, hands
 * each finished tag body to ReadRichTag and Apply, and hands finished text to EmitRun. Font, bold
 * and italic tags push or remove entries of a style stack, and the top entry styles each new text
 * element. The open link, the alignment and a pending-paragraph flag also persist between calls.
 * Lists are capped at kRichMaxListSize and the stack at kRichMaxStyleDepth, so content past a cap
 * is dropped rather than stored.
 */
#include "engine/ui/rich/rich_parser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/color.h"
#include "engine/core/code_page.h"
#include "engine/gfx/measuring_font.h"
#include "engine/object/base_object.h"
#include "engine/ui/rich/rich_run_text.h"
#include "engine/ui/rich/rich_tag.h"

namespace VL3D::UI {
namespace {

// Font sizes 1 to 7 in pixels, for Arial and for every other face.
constexpr int32_t kArialSizes[7] = {14, 16, 18, 22, 28, 34, 48};
constexpr int32_t kOtherSizes[7] = {12, 14, 16, 20, 26, 32, 46};
// A size attribute outside 1 to 7 gets this, including one with no digits, which reads as 0.
constexpr int32_t kOutOfRangeSize = 18;
// Side of the box an image takes while its texture is still loading and the tag gave no usable
// width and height.
constexpr int32_t kPendingImageSide = 20;
// A src shorter than this many units adds no image.
constexpr size_t kImageSourceMinimum = 5;

// Keeps border widths and shadow offsets within kRichMaxEffectPixels either way, whatever the
// markup says.
int32_t ClampEffect(int32_t pixels) {
  return std::clamp(pixels, -kRichMaxEffectPixels, kRichMaxEffectPixels);
}

bool IsFalse(std::u16string_view value) {
  return RichNameEquals(value, u"0") || RichNameEquals(value, u"false");
}

// True only for "arial" in any ASCII case. The loop also compares the terminating NUL, so "Arial
// Black" fails at the space, and a shorter face fails at its own NUL before anything past it is
// read.
bool FaceIsArial(const char* face) {
  const char arial[] = "arial";
  for (size_t i = 0; i < sizeof arial; ++i) {
    const char c = face[i] >= 'A' && face[i] <= 'Z' ? static_cast<char>(face[i] - 'A' + 'a') : face[i];
    if (c != arial[i]) return false;
  }
  return true;
}

// Unknown or empty values fall back to left.
int32_t AlignOf(std::u16string_view value) {
  if (RichNameEquals(value, u"center")) return kRichAlignCenter;
  if (RichNameEquals(value, u"right")) return kRichAlignRight;
  return kRichAlignLeft;
}

// "x,y": only digits (at least one) before the comma, something after it;
// read from the first 15 characters.
bool ReadShadow(std::u16string_view value, int32_t& x, int32_t& y) {
  value = value.substr(0, 15);
  const size_t comma = value.find(u',');
  // A leading comma, a missing comma or nothing after the comma rejects the value. For example
  // "3,-2" gives x 3 and y -2, since only the part after the comma may carry a sign.
  if (comma == 0 || comma == std::u16string_view::npos || comma + 1 >= value.size()) return false;
  for (size_t i = 0; i < comma; ++i) {
    if (value[i] < u'0' || value[i] > u'9') return false;
  }
  x = ClampEffect(RichNumber(value.substr(0, comma)));
  y = ClampEffect(RichInteger(value.substr(comma + 1)));
  return true;
}

// The fields a style entry sets itself; the rest it takes from below.
enum StyleField : uint32_t {
  kFieldFace = 1 << 0,
  kFieldSize = 1 << 1,
  kFieldColor = 1 << 2,
  kFieldEffect = 1 << 3,
  kFieldBorderWidth = 1 << 4,
  kFieldEffectColor = 1 << 5,
  kFieldShadow = 1 << 6,
  kFieldWeight = 1 << 7,
  kFieldItalic = 1 << 8,
};

// One entry of the style stack: the style in force while it is the top, and
// which of its fields the tag set. Removing an entry from the middle gives
// the entries above it back what they took from it, so closing a bold
// under a coloured font leaves the colour without the bold.
struct StyleEntry {
  RichStyle style;
  uint32_t fields = 0;
};

// Copies only the fields named in fields, then always the kind, so a rebuilt entry keeps its own
// kind for PopStyle to find.
void ApplyFields(const RichStyle& from, uint32_t fields, RichStyle& to) {
  if (fields & kFieldFace) std::memcpy(to.face, from.face, sizeof to.face);
  if (fields & kFieldSize) to.size = from.size;
  if (fields & kFieldColor) to.color = from.color;
  if (fields & kFieldEffect) to.effect = from.effect;
  if (fields & kFieldBorderWidth) to.borderWidth = from.borderWidth;
  if (fields & kFieldEffectColor) to.effectColor = from.effectColor;
  if (fields & kFieldShadow) {
    to.shadowX = from.shadowX;
    to.shadowY = from.shadowY;
  }
  if (fields & kFieldWeight) to.weight = from.weight;
  if (fields & kFieldItalic) to.italic = from.italic;
  to.kind = from.kind;
}

}  // namespace

class RichParser {
 public:
  // The base entry sets no fields and has kind none. PopStyle never looks at index 0, so the base
  // survives any number of closing tags.
  RichParser(const RichStyle& base, int32_t lineSpacing, IRichResources& resources)
      : lineSpacing_(lineSpacing), resources_(resources) {
    styles_.push_back({base, 0});
    styles_.back().style.kind = kRichTagNone;
  }

  // Parses markup onto the end of document. The style stack, the open link
  // and the paragraph state carry on to the next markup; a tag or a run of
  // text left open at the end does not (see CanContinue).
  void Run(std::u16string_view markup, RichDocument& document) {
    markup_ = markup;
    document_ = &document;
    for (size_t i = 0; i < markup.size(); ++i) Step(i);
    // Decided before the last run is emitted: markup that ends in text or inside a tag cannot be
    // continued, because the next part could extend either one.
    endedBetween_ = tagOpen_ == kNone && runStart_ == kNone;
    // A run still open is cut at the end of the markup. If a '<' came after it, the unfinished tag
    // becomes part of that run's text.
    if (runStart_ != kNone) EmitRun(runStart_, markup.size());
    // These positions index this markup only, so none may carry into the next part.
    tagOpen_ = runStart_ = runEnd_ = kNone;
    document_ = nullptr;
    markup_ = {};
  }

  bool CanContinue() const { return endedBetween_; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // A '<' starts a tag and marks where any open run would end. A later '<' before the '>' moves
  // the start, so only the last one counts. A '>' with no tag open is ordinary text.
  void Step(size_t i) {
    const char16_t unit = markup_[i];
    if (unit == u'<') {
      tagOpen_ = i;
      if (runStart_ != kNone) runEnd_ = i;
    } else if (unit == u'>' && tagOpen_ != kNone) {
      // Text up to the '<' is emitted before the tag acts, so it keeps the style that was in force
      // before the tag.
      if (runStart_ != kNone) EmitRun(runStart_, runEnd_);
      runStart_ = kNone;
      RichTag tag;
      ReadRichTag(markup_.substr(tagOpen_ + 1, i - tagOpen_ - 1), tag);
      tagOpen_ = kNone;
      Apply(tag);
    } else if (tagOpen_ == kNone && runStart_ == kNone && unit != u'>' && unit != u'\t' && unit != u'\r' &&
               unit != u'\n') {
      runStart_ = i;
    }
  }

  // Closing image tags and unknown kinds do nothing. A br adds a paragraph whether or not it is a
  // closing tag.
  void Apply(const RichTag& tag) {
    switch (tag.kind) {
      case kRichTagFont:
        tag.closing ? PopStyle(kRichTagFont) : PushFont(tag);
        break;
      case kRichTagBold:
      case kRichTagItalic:
        tag.closing ? PopStyle(tag.kind) : PushEmphasis(tag.kind);
        break;
      case kRichTagLink:
        // A closing link only stops later elements from joining it; the link itself stays in the
        // document.
        tag.closing ? void(link_ = -1) : OpenLink(tag);
        break;
      case kRichTagImage:
        if (!tag.closing) AddImage(tag);
        break;
      case kRichTagBreak:
        AddParagraph();
        break;
      case kRichTagParagraph:
        // A closing p does not start a paragraph at once. The next content starts one,
        // left-aligned, so closers at the end of the markup leave no empty paragraph.
        if (tag.closing) {
          paragraphPending_ = true;
          align_ = kRichAlignLeft;
        } else {
          // The align is read before AddParagraph so the new paragraph gets it. It then applies to
          // later paragraphs, including those from br, until a closing p resets it.
          if (const auto* align = tag.Find(u"align")) align_ = AlignOf(*align);
          AddParagraph();
          paragraphPending_ = false;
        }
        break;
      default:
        break;
    }
  }

  void AddParagraph() {
    // At the cap no paragraph is added, and content goes on into the last one.
    if (document_->paragraphs.size() >= kRichMaxListSize) return;
    RichParagraph& paragraph = document_->paragraphs.emplace_back();
    paragraph.firstRowMinHeight = kRichFirstRowHeight + lineSpacing_;
    paragraph.align = align_;
  }

  // The paragraph new content goes to, started first when one is pending;
  // null when the list is full and has none.
  RichParagraph* CurrentParagraph() {
    if (paragraphPending_) {
      AddParagraph();
      paragraphPending_ = false;
    }
    return document_->paragraphs.empty() ? nullptr : &document_->paragraphs.back();
  }

  // The link records the paragraph's index and the element's slot in it, taken before the push so
  // it names this element. An element refused by a full paragraph joins no link.
  void AddElement(RichParagraph& paragraph, std::unique_ptr<RichElement> element) {
    if (paragraph.elements.size() >= kRichMaxListSize) return;
    element->link = link_;
    if (link_ >= 0 && document_->links[link_].elements.size() < kRichMaxListSize) {
      document_->links[link_].elements.push_back(
          {static_cast<int32_t>(&paragraph - document_->paragraphs.data()),
           static_cast<int32_t>(paragraph.elements.size())});
    }
    paragraph.elements.push_back(std::move(element));
  }

  // An element whose text cannot be stored is dropped. The named size is replaced by the height
  // the acquired font really draws; when there is no font, the named size stays.
  void EmitRun(size_t start, size_t end) {
    RichParagraph* paragraph = CurrentParagraph();
    if (paragraph == nullptr) return;
    const std::u16string text = CleanRichRun(markup_.substr(start, end - start));
    auto element = std::make_unique<RichTextElement>();
    if (Failed(element->text.SetTextN(text.data(), static_cast<int32_t>(text.size())))) return;
    element->style = styles_.back().style;
    const RichStyle& style = element->style;
    element->SetFont(resources_.AcquireFont(style.face, style.size, static_cast<uint32_t>(style.weight),
                                            static_cast<uint32_t>(style.italic)));
    if (element->font != nullptr) element->style.size = resources_.FontHeight(element->font);
    element->drawColor = style.color;
    AddElement(*paragraph, std::move(element));
  }

  // Beyond the depth cap a tag pushes nothing. Its closing tag then removes the nearest lower
  // entry of the same kind.
  void Push(const RichStyle& style, uint32_t fields) {
    if (styles_.size() < kRichMaxStyleDepth) styles_.push_back({style, fields});
  }

  // Removes the topmost entry of kind above the base; entries above it stay
  // and are folded again over what is now below them.
  void PopStyle(int32_t kind) {
    // Searches from the top down, so the innermost open tag of that kind closes; with no match
    // nothing changes. For example, with base, b and font(color): closing b erases b, then the
    // font entry is rebuilt from base plus its colour, so the weight is lost.
    for (size_t i = styles_.size() - 1; i >= 1; --i) {
      if (styles_[i].style.kind != kind) continue;
      styles_.erase(styles_.begin() + static_cast<std::ptrdiff_t>(i));
      for (size_t j = i; j < styles_.size(); ++j) {
        RichStyle folded = styles_[j - 1].style;
        ApplyFields(styles_[j].style, styles_[j].fields, folded);
        styles_[j].style = folded;
      }
      return;
    }
  }

  // Each emphasis records only its one field, so a later rebuild reapplies just that change.
  void PushEmphasis(int32_t kind) {
    RichStyle style = styles_.back().style;
    if (kind == kRichTagBold) style.weight = 700;
    if (kind == kRichTagItalic) style.italic = 1;
    style.kind = kind;
    Push(style, kind == kRichTagBold ? kFieldWeight : kFieldItalic);
  }

  // The attributes act in a fixed order, whatever their order in the tag.
  void PushFont(const RichTag& tag) {
    RichStyle style = styles_.back().style;
    uint32_t fields = 0;
    // A face needs at least two units. It is converted by WideToAnsi into the fixed face buffer.
    if (const auto* face = tag.Find(u"face"); face != nullptr && face->size() > 1) {
      const std::u16string wide(*face);
      WideToAnsi(wide.c_str(), style.face, static_cast<int>(sizeof style.face));
      fields |= kFieldFace;
    }
    if (const auto* size = tag.Find(u"size")) {
      const int32_t n = RichNumber(*size);
      // Read after the face, so face=Arial size=3 gives 18, while another face such as Tahoma
      // gives 16.
      const int32_t* sizes = FaceIsArial(style.face) ? kArialSizes : kOtherSizes;
      style.size = n >= 1 && n <= 7 ? sizes[n - 1] : kOutOfRangeSize;
      fields |= kFieldSize;
    }
    if (const auto* color = tag.Find(u"color")) {
      style.color = RichColor(*color);
      fields |= kFieldColor;
    }
    if (const auto* border = tag.Find(u"border")) {
      // A border of 0 or false clears only a border effect and records no width. Any other value
      // sets a border whose width is read from the first 7 units and clamped.
      if (IsFalse(*border)) {
        if (style.effect == kRichEffectBorder) style.effect = kRichEffectNone;
      } else {
        style.effect = kRichEffectBorder;
        style.borderWidth = ClampEffect(RichInteger(border->substr(0, 7)));
        fields |= kFieldBorderWidth;
      }
      fields |= kFieldEffect;
    }
    // Applies only if the effect is a border at this point, whether set by this tag or inherited.
    if (const auto* color = tag.Find(u"bordercolor"); color != nullptr && style.effect == kRichEffectBorder) {
      style.effectColor = RichColor(*color);
      fields |= kFieldEffectColor;
    }
    // Read after border, so a tag with both ends with a shadow effect while its border width is
    // still recorded. An unreadable shadow clears only a shadow effect.
    if (const auto* shadow = tag.Find(u"shadow")) {
      if (ReadShadow(*shadow, style.shadowX, style.shadowY)) {
        style.effect = kRichEffectShadow;
        fields |= kFieldShadow;
      } else if (style.effect == kRichEffectShadow) {
        style.effect = kRichEffectNone;
      }
      fields |= kFieldEffect;
    }
    if (const auto* color = tag.Find(u"shadowcolor"); color != nullptr && style.effect == kRichEffectShadow) {
      style.effectColor = RichColor(*color);
      fields |= kFieldEffectColor;
    }
    style.kind = kRichTagFont;
    Push(style, fields);
  }

  void OpenLink(const RichTag& tag) {
    // With the list full, text inside this link belongs to no link.
    if (document_->links.size() >= kRichMaxListSize) {
      link_ = -1;
      return;
    }
    RichLink& link = document_->links.emplace_back();
    // The index equals the link's position in the list, which AddElement uses to reach it.
    link.index = static_cast<int32_t>(document_->links.size() - 1);
    // A missing attribute gives an empty string.
    const auto text = [&tag](std::u16string_view name) {
      const auto* value = tag.Find(name);
      return value != nullptr ? std::u16string(*value) : std::u16string();
    };
    link.href = text(u"href");
    link.cmd = text(u"cmd");
    link.params = text(u"params");
    link.title = text(u"title");
    if (const auto* color = tag.Find(u"hotcolor")) {
      link.hotColor = RichColor(*color);
      link.hotColorGiven = true;
    }
    if (const auto* color = tag.Find(u"hotbgcolor")) {
      link.hotBackground = RichColor(*color);
      link.hotBackgroundGiven = true;
    }
    if (const auto* flag = tag.Find(u"flag")) link.flag = RichNumber(*flag);
    link_ = link.index;
  }

  void AddImage(const RichTag& tag) {
    const auto* source = tag.Find(u"src");
    if (source == nullptr || source->size() < kImageSourceMinimum) return;
    const auto number = [&tag](std::u16string_view name) {
      const auto* value = tag.Find(name);
      // A missing width or height reads as 0; a given one is capped at kRichMaxImageSide.
      return value != nullptr ? std::min(RichNumber(*value), kRichMaxImageSide) : 0;
    };
    const int32_t width = number(u"width");
    const int32_t height = number(u"height");
    const auto* relative = tag.Find(u"relpath");
    const bool relativeToProgram = relative != nullptr && RichNameEquals(*relative, u"true");
    const auto* colorText = tag.Find(u"color");
    uint32_t color = colorText != nullptr ? RichColor(*colorText) : 0xFFFFFFFFu;
    if (const auto* alpha = tag.Find(u"alpha")) {
      double fraction = RichFraction(*alpha);
      // Alpha below 0.00001, negatives included, becomes 0, and alpha above 1 becomes 1.
      fraction = fraction < 0.00001 ? 0.0 : std::min(fraction, 1.0);
      color = ColorSetAlpha(color, static_cast<float>(fraction));
    }
    RichParagraph* paragraph = CurrentParagraph();
    if (paragraph == nullptr) return;
    auto image = std::make_unique<RichImageElement>();
    image->source = std::u16string(*source);
    image->texture = resources_.AcquireTexture(image->source, relativeToProgram);
    // When no texture can be requested, no element is added.
    if (image->texture == nullptr) return;
    image->color = color;
    int32_t loadedWidth = 0;
    int32_t loadedHeight = 0;
    // The explicit size is used only when both sides are at least 1. Otherwise the loaded size is
    // used, or else the pending placeholder.
    if (width >= 1 && height >= 1) {
      image->width = width;
      image->height = height;
    } else if (resources_.TextureSize(image->texture, loadedWidth, loadedHeight)) {
      image->width = std::clamp(loadedWidth, 0, kRichMaxImageSide);
      image->height = std::clamp(loadedHeight, 0, kRichMaxImageSide);
    } else {
      image->width = kPendingImageSide;
      image->height = kPendingImageSide;
      image->sizePending = true;
    }
    AddElement(*paragraph, std::move(image));
  }

  // markup_ and document_ are set only for the duration of Run.
  std::u16string_view markup_;
  RichDocument* document_ = nullptr;
  // False once a part has ended inside a tag or a run of text.
  bool endedBetween_ = true;
  // Never empty: the base entry at index 0 is never removed.
  std::vector<StyleEntry> styles_;
  // Indices into markup_, or kNone when no tag or run is open. runEnd_ is the '<' that may end the
  // current run.
  size_t tagOpen_ = kNone;
  size_t runStart_ = kNone;
  size_t runEnd_ = kNone;
  // Index into document_->links given to new elements; -1 outside a link.
  int32_t link_ = -1;
  int32_t align_ = kRichAlignLeft;
  // Starts true so the first content opens a paragraph.
  bool paragraphPending_ = true;
  int32_t lineSpacing_;
  IRichResources& resources_;
};

RichTextParser::RichTextParser(const RichStyle& base, int32_t lineSpacing, IRichResources& resources)
    : parser_(std::make_unique<RichParser>(base, lineSpacing, resources)) {}

RichTextParser::~RichTextParser() = default;

void RichTextParser::Parse(std::u16string_view markup, RichDocument& document) {
  parser_->Run(markup, document);
}

bool RichTextParser::CanContinue() const {
  return parser_->CanContinue();
}

// Each call uses a fresh parser, so no style or link state carries over.
RichDocument ParseRichText(std::u16string_view markup, const RichStyle* base, int32_t lineSpacing,
                           IRichResources& resources) {
  RichDocument document;
  if (base != nullptr) RichParser(*base, lineSpacing, resources).Run(markup, document);
  return document;
}

}  // namespace VL3D::UI
