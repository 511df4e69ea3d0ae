/*
 * Keeps editable UTF-16 text in a growable array that always ends in a 0 unit, and maps between
 * unit positions and x positions for its font. Each edit checks its limits, makes room through
 * MakeRoom or Reallocate, moves units including the terminator, and then calls Changed. Analyse
 * shapes the text with the font's shaper only while measuring is on and needsAnalysis_ is set, and
 * CPtoX and XtoCP read the caret edges it leaves.
 */
#include "engine/ui/text/text_buffer.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/gfx/measuring_font.h"
#include "platform/text/codepage.h"

namespace VL3D::UI {
namespace {

// The capacity the growth rule gives: twice a minimum that is at least twice
// the capacity, else twice the capacity (256 without storage); never above
// the limit.
int32_t NextCapacity(int32_t capacity, int32_t minimum) {
  // For example, with capacity 100, minimum 300 gives 600 and minimum 150 gives 200. The 64-bit
  // arithmetic keeps the doubling from overflowing before the cap.
  int64_t next;
  if (minimum >= 0 && int64_t{minimum} >= 2 * int64_t{capacity}) {
    next = 2 * int64_t{minimum};
  } else {
    next = capacity == 0 ? CVLTextBuffer::kFirstCapacity : 2 * int64_t{capacity};
  }
  return static_cast<int32_t>(std::min<int64_t>(next, CVLTextBuffer::kMaxCapacity));
}

int32_t UnitCount(const char16_t* text) {
  int64_t count = 0;
  while (text[count] != 0 && count <= CVLTextBuffer::kMaxCapacity) ++count;
  return static_cast<int32_t>(count);
}

}  // namespace

CVLTextBuffer::CVLTextBuffer() {
  SetText(nullptr);
}

CVLTextBuffer::~CVLTextBuffer() {
  SetFont(nullptr);
}

HRESULT CVLTextBuffer::Grow(int32_t minimum) {
  // At the cap no growth is possible.
  if (capacity_ >= kMaxCapacity) return E_FAIL;
  return Reallocate(NextCapacity(capacity_, minimum));
}

// Copies length_ + 1 units, the terminator included, so newCapacity must exceed length_.
HRESULT CVLTextBuffer::Reallocate(int32_t newCapacity) {
  std::unique_ptr<char16_t[]> units(new (std::nothrow) char16_t[static_cast<size_t>(newCapacity)]);
  if (!units) return E_OUTOFMEMORY;
  if (units_)
    std::copy(units_.get(), units_.get() + length_ + 1, units.get());
  else
    units[0] = 0;
  units_ = std::move(units);
  capacity_ = newCapacity;
  return S_OK;
}

HRESULT CVLTextBuffer::MakeRoom(int32_t needed) {
  if (needed <= capacity_) return S_OK;
  // The capacity repeated doubling reaches, made in one step.
  int32_t target = capacity_;
  // Doubling only, since minimum is -1. For example, capacity 256 with 1000 needed goes to 512,
  // then 1024. Fails if the cap is reached first.
  while (target < needed) {
    if (target >= kMaxCapacity) return E_FAIL;
    target = NextCapacity(target, -1);
  }
  return Reallocate(target);
}

HRESULT CVLTextBuffer::InsertChar(int32_t index, char16_t unit) {
  if (index == -1) index = length_;
  if (index < 0 || index > length_) return E_INVALIDARG;
  if (length_ + 1 > kMaxLength) return E_FAIL;
  // Room for the new unit and the terminator.
  const HRESULT hr = MakeRoom(length_ + 2);
  if (Failed(hr)) return hr;
  char16_t* units = units_.get();
  // Shifts the tail, terminator included, one place right.
  std::copy_backward(units + index, units + length_ + 1, units + length_ + 2);
  units[index] = unit;
  ++length_;
  Changed();
  return S_OK;
}

HRESULT CVLTextBuffer::RemoveChar(int32_t index) {
  // Nothing to remove in an empty text, not even "the last" unit.
  if (length_ == 0) return E_INVALIDARG;
  // A negative index removes the last unit.
  if (index < 0) index = length_ - 1;
  return RemoveChars(index, index);
}

HRESULT CVLTextBuffer::RemoveChars(int32_t first, int32_t last) {
  // Both first and last are removed, and the terminator moves down with the tail.
  if (first < 0 || last >= length_ || first > last) return E_INVALIDARG;
  char16_t* units = units_.get();
  std::copy(units + last + 1, units + length_ + 1, units + first);
  length_ -= last - first + 1;
  Changed();
  return S_OK;
}

HRESULT CVLTextBuffer::InsertString(int32_t index, const char16_t* text, int32_t count) {
  if (index == -1) index = length_;
  if (index < 0 || index > length_) return E_INVALIDARG;
  if (count < -1) return E_INVALIDARG;
  // A null text succeeds only when no units are asked of it.
  if (text == nullptr) return count <= 0 ? S_OK : E_POINTER;
  // A count of -1 means the text is 0-terminated.
  if (count == -1) count = UnitCount(text);
  if (count == 0) return S_OK;
  if (int64_t{length_} + count > kMaxLength) return E_FAIL;
  // A piece of our own text is copied first: growing or shifting moves it.
  std::u16string copy;
  if (Aliases(text)) {
    copy.assign(text, static_cast<size_t>(count));
    text = copy.c_str();
  }
  const HRESULT hr = MakeRoom(length_ + count + 1);
  if (Failed(hr)) return hr;
  char16_t* units = units_.get();
  std::copy_backward(units + index, units + length_ + 1, units + length_ + count + 1);
  std::copy(text, text + count, units + index);
  length_ += count;
  Changed();
  return S_OK;
}

HRESULT CVLTextBuffer::SetText(const char16_t* text) {
  return SetTextN(text, text == nullptr ? 0 : UnitCount(text));
}

HRESULT CVLTextBuffer::SetTextMultiByte(const char* text) {
  if (text == nullptr) return SetText(nullptr);
  const std::u16string wide = platform::text::GbkToUtf16(text);
  // The converted text is cut to kMaxCapacity units before SetTextN applies its own length check.
  return SetTextN(wide.c_str(), static_cast<int32_t>(std::min<size_t>(wide.size(), kMaxCapacity)));
}

HRESULT CVLTextBuffer::SetTextN(const char16_t* text, int32_t count) {
  // A null text or a count below 1 sets the empty text.
  if (text == nullptr || count < 1) count = 0;
  if (count > kMaxSetLength) return E_FAIL;
  const HRESULT hr = MakeRoom(count + 1);
  if (Failed(hr)) return hr;
  // The source may lie inside our own text (which then needs no growth).
  std::char_traits<char16_t>::move(units_.get(), text, static_cast<size_t>(count));
  units_[count] = 0;
  length_ = count;
  Changed();
  return S_OK;
}

void CVLTextBuffer::SetFont(CVLMeasuringFont* font) {
  // Setting the same font again does nothing, not even Changed.
  if (font == font_) return;
  // The new font gains a reference before the old one loses its own, so the buffer holds one
  // reference on its current font. The destructor releases it through SetFont(nullptr).
  if (font != nullptr) font->AddRef();
  CVLMeasuringFont* old = font_;
  font_ = font;
  Changed();
  if (old != nullptr) old->Release();
}

void CVLTextBuffer::SetMeasuring(bool on) {
  measuring_ = on;
  Changed();
}

HRESULT CVLTextBuffer::Analyse() {
  // Shapes again only while needsAnalysis_ is set.
  if (!needsAnalysis_) return S_OK;
  analysed_ = false;
  edges_ = platform::text::CaretEdges{};
  // Without measuring, analysed_ stays false and needsAnalysis_ stays set, so positions read as 0
  // and the next call checks again.
  if (!measuring_) return S_OK;
  // Digits are shown as stored: there is no substitution to apply.
  platform::text::ITextShaper* shaper = font_ != nullptr ? font_->Shaper() : nullptr;
  // A missing font or shaper, or a failed shape, leaves analysed_ false and the work pending.
  if (shaper == nullptr) return E_FAIL;
  platform::text::ShapedText shaped;
  if (!shaper->Shape(View(), false, shaped)) return E_FAIL;
  edges_ = platform::text::CaretEdges(shaped);
  analysed_ = true;
  needsAnalysis_ = false;
  return S_OK;
}

int32_t CVLTextBuffer::CPtoX(int32_t index, bool trailing) {
  // Any failure reads as x 0.
  if (Failed(Analyse()) || !analysed_) return 0;
  return edges_.CpToX(index, trailing);
}

HRESULT CVLTextBuffer::XtoCP(int32_t x, int32_t& index, bool& trailing) {
  index = 0;
  trailing = false;
  const HRESULT hr = Analyse();
  if (Failed(hr)) return hr;
  // Empty text or no analysis gives index 0, leading edge.
  if (!analysed_ || length_ == 0) return S_OK;
  edges_.XToCp(x, index, trailing);
  // A position before the text gives the first unit's leading edge; a position past it gives the
  // last unit's trailing edge.
  if (index < 0) {
    index = 0;
    trailing = false;
  } else if (index >= length_) {
    index = length_ - 1;
    trailing = true;
  }
  return S_OK;
}

}  // namespace VL3D::UI
