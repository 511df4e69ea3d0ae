// The UTF-16 text store of every window, edit field, list item and rich-text
// element. It grows on demand up to a fixed limit and maps between unit
// positions and x offsets, measured with the font that draws the text.
//
// The capacity counts the terminator: a new buffer holds 255 units and the
// terminator in 256. Every change marks the text for analysis; the analysis
// (shaping into caret edges) is made on the next mapping. Refused operations
// leave the text as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/result.h"
#include "platform/text/caret_edges.h"

namespace VL3D {
class CVLMeasuringFont;
}

namespace VL3D::UI {

class CVLTextBuffer {
 public:
  static constexpr int32_t kMaxCapacity = 0x8FFFF;
  static constexpr int32_t kFirstCapacity = 256;
  // SetText takes at most this many units (the terminator must stay below the limit).
  static constexpr int32_t kMaxSetLength = kMaxCapacity - 2;
  // Insertions stop at this length.
  static constexpr int32_t kMaxLength = kMaxCapacity - 1;

  CVLTextBuffer();
  ~CVLTextBuffer();
  CVLTextBuffer(const CVLTextBuffer&) = delete;
  CVLTextBuffer& operator=(const CVLTextBuffer&) = delete;

  // minimum -1: double the capacity (256 for a buffer without storage).
  HRESULT Grow(int32_t minimum = -1);

  // index -1 appends.
  HRESULT InsertChar(int32_t index, char16_t unit);
  // A negative index removes the last unit.
  HRESULT RemoveChar(int32_t index);
  // Removes first..last inclusive.
  HRESULT RemoveChars(int32_t first, int32_t last);
  // count -1: up to the text's terminator. index -1 appends.
  HRESULT InsertString(int32_t index, const char16_t* text, int32_t count = -1);
  // null gives the empty text.
  HRESULT SetText(const char16_t* text);
  // GBK text (null gives the empty text).
  HRESULT SetTextMultiByte(const char* text);
  // The first count units; null or count below 1 gives the empty text.
  HRESULT SetTextN(const char16_t* text, int32_t count);

  // x of the leading or trailing edge of unit index; 0 without an analysis.
  int32_t CPtoX(int32_t index, bool trailing);
  // The unit under x and whether x lies on its trailing half. Left of the
  // text: 0, leading; at or past the end: the last unit, trailing; an empty
  // text gives 0, leading.
  HRESULT XtoCP(int32_t x, int32_t& index, bool& trailing);

  // The font measured with; the buffer holds a reference (null drops it).
  void SetFont(CVLMeasuringFont* font);
  CVLMeasuringFont* Font() const { return font_; }
  // Off: no analysis is made and every mapping gives 0.
  void SetMeasuring(bool on);
  bool Measuring() const { return measuring_; }

  const char16_t* Text() const { return units_.get(); }
  std::u16string_view View() const { return {units_.get(), static_cast<size_t>(length_)}; }
  int32_t Length() const { return length_; }
  int32_t Capacity() const { return capacity_; }
  bool NeedsAnalysis() const { return needsAnalysis_; }

 private:
  // Replaces the storage with one of newCapacity units, keeping the text.
  HRESULT Reallocate(int32_t newCapacity);
  // Grows until needed units fit.
  HRESULT MakeRoom(int32_t needed);
  HRESULT Analyse();
  void Changed() { needsAnalysis_ = true; }
  bool Aliases(const char16_t* text) const {
    const std::less<const char16_t*> before;
    return units_ && !before(text, units_.get()) && before(text, units_.get() + capacity_);
  }

  std::unique_ptr<char16_t[]> units_;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
  CVLMeasuringFont* font_ = nullptr;
  bool needsAnalysis_ = true;
  bool measuring_ = true;
  bool analysed_ = false;
  platform::text::CaretEdges edges_;
};

}  // namespace VL3D::UI
