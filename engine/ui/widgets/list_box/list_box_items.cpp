/*
 * Keeps the items of a list box in a vector, each with its own text buffer, a data word and a
 * selected flag, and moves the selection index on every insert, delete or swap so that it stays on
 * the same item. Layout turns the item height and a height (the bar's, or the client's when there
 * is no bar) into the rows in view and the first visible item. ItemAt and WheelTarget read the
 * rows stored by the last Layout, so Layout has to run again after the count or the item height
 * changes for them to match.
 */
#include "engine/ui/widgets/list_box/list_box_items.h"

#include <algorithm>
#include <utility>

#include "engine/core/ascii_case.h"

namespace VL3D::UI {

// The text is set before anything is inserted, so a failed SetTextN leaves the list and the
// selection as they were.
HRESULT CVLListBoxItems::InsertItem(int32_t index, const char16_t* text, int32_t count, uint32_t data) {
  if (text == nullptr) return E_INVALIDARG;
  if (items_.size() >= kListBoxMaxItems) return E_FAIL;
  ListBoxItem item;
  item.data = data;
  item.text = std::make_unique<CVLTextBuffer>();
  const HRESULT hr = item.text->SetTextN(text, count);
  if (Failed(hr)) return hr;
  // For example, with 3 items an index of -5 inserts at 0 and an index of 10 appends at 3.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, std::move(item));
  // With the selection on 2, inserting at 2 moves it to 3, where its item now stands; no selection
  // (-1) never moves, because the clamped index is at least 0.
  if (selection_ >= index) ++selection_;
  return S_OK;
}

HRESULT CVLListBoxItems::SetItem(int32_t index, const char16_t* text, int32_t count, uint32_t data) {
  if (!Valid(index) || text == nullptr) return E_INVALIDARG;
  // The data changes only once the text is set, so a failure changes neither.
  const HRESULT hr = items_[index].text->SetTextN(text, count);
  if (Failed(hr)) return hr;
  items_[index].data = data;
  return S_OK;
}

HRESULT CVLListBoxItems::ExChangeItem(int32_t first, int32_t second) {
  if (!Valid(first) || !Valid(second)) return E_INVALIDARG;
  // The selected flag travels with the swapped item and the index follows it; swapping an item
  // with itself changes nothing.
  std::swap(items_[first], items_[second]);
  if (selection_ == first) {
    selection_ = second;
  } else if (selection_ == second) {
    selection_ = first;
  }
  return S_OK;
}

HRESULT CVLListBoxItems::DeleteItem(int32_t index) {
  if (!Valid(index)) return E_INVALIDARG;
  items_.erase(items_.begin() + index);
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  return S_OK;
}

void CVLListBoxItems::Clear() {
  items_.clear();
  selection_ = -1;
  // The item height and the other row values are kept.
  rows_.firstVisible = 0;
}

int32_t CVLListBoxItems::FindItem(std::u16string_view text) const {
  if (text.empty()) return -1;
  for (int32_t i = 0; i < Count(); ++i) {
    // The lengths are compared first, then each pair of characters after AsciiLower; the first
    // match wins.
    const std::u16string_view item = items_[i].text->View();
    if (item.size() == text.size() &&
        std::equal(item.begin(), item.end(), text.begin(),
                   [](char16_t a, char16_t b) { return AsciiLower(a) == AsciiLower(b); }))
      return i;
  }
  return -1;
}

int32_t CVLListBoxItems::FindItem(uint32_t data) const {
  for (int32_t i = 0; i < Count(); ++i) {
    // With duplicate data the lowest index is returned.
    if (items_[i].data == data) return i;
  }
  return -1;
}

std::optional<int32_t> CVLListBoxItems::SetSelectionItem(int32_t index) {
  // An index past the end changes nothing; a negative one clears the selection and returns -1, but
  // only when there was one. For example, moving from 1 to 3 moves the flag and returns 3.
  if (index >= Count()) return std::nullopt;
  if (index < 0) {
    if (selection_ < 0) return std::nullopt;
    items_[selection_].selected = false;
    selection_ = -1;
    return -1;
  }
  if (index == selection_) return std::nullopt;
  if (selection_ >= 0) items_[selection_].selected = false;
  items_[index].selected = true;
  selection_ = index;
  return index;
}

const ListBoxItem* CVLListBoxItems::Item(int32_t index) const {
  return Valid(index) ? &items_[index] : nullptr;
}

const CVLTextBuffer* CVLListBoxItems::ItemText(int32_t index) const {
  return Valid(index) ? items_[index].text.get() : nullptr;
}

uint32_t CVLListBoxItems::ItemData(int32_t index) const {
  return Valid(index) ? items_[index].data : 0;
}

ListBoxRows CVLListBoxItems::Layout(bool hasBar, int32_t barHeight, int32_t barPosition) {
  const int32_t count = Count();
  if (!hasBar) {
    // For example, a client 110 high with items 25 high gives 4 rows; 10 items then keep the first
    // visible item in 0..6.
    rows_.visibleRows = itemHeight_ >= 1 ? std::max(barHeight / itemHeight_, 1) : 1;
    rows_.pageCount = 1;
    rows_.barPosition = 0;
    rows_.barShown = false;
    rows_.firstVisible = std::clamp(rows_.firstVisible, 0, std::max(count - rows_.visibleRows, 0));
    return rows_;
  }
  // An item height below 1 gives one page and no bar, so nothing is divided by it.
  if (itemHeight_ < 1) {
    rows_.pageCount = 1;
    rows_.barPosition = 0;
    rows_.firstVisible = 0;
    rows_.barShown = false;
    return rows_;
  }
  const int32_t rows = std::max(barHeight, 0) / itemHeight_;
  rows_.barPosition = barPosition;
  if (rows > 0 && count <= rows) {
    // The items all fit: 3 items in 4 rows give one page, with no bar and no scrolling.
    rows_ = {rows, 1, 0, 0, false};
  } else if (rows > 0) {
    rows_.visibleRows = rows;
    // With 10 items in 4 rows there are 7 pages; the bar's position is clamped to 0..6 and becomes
    // the first visible item.
    rows_.pageCount = count - rows + 1;
    rows_.barPosition = std::clamp(barPosition, 0, rows_.pageCount - 1);
    rows_.firstVisible = rows_.barPosition;
    rows_.barShown = true;
  } else {
    // The bar is shorter than one item, so every item counts as in view and each one is a page.
    rows_.visibleRows = count;
    rows_.pageCount = std::max(count, 1);
    rows_.barPosition = std::clamp(barPosition, 0, rows_.pageCount - 1);
    rows_.firstVisible = rows_.barPosition;
    rows_.barShown = rows_.pageCount > 1;
  }
  return rows_;
}

int32_t CVLListBoxItems::ItemAt(int32_t y) const {
  if (itemHeight_ < 1 || y < 0) return -1;
  const int32_t row = y / itemHeight_;
  // The sum is taken in 64 bits so that a large first visible item plus the row cannot overflow.
  // For example, y 60 with items 25 high is row 2, which is item 5 when the first visible item is
  // 3.
  const int64_t index = int64_t{rows_.firstVisible} + row;
  if (row >= rows_.visibleRows || index >= Count()) return -1;
  return static_cast<int32_t>(index);
}

int32_t CVLListBoxItems::WheelTarget(int32_t delta) const {
  // Each 120 of delta moves the view by one item, up for a positive delta; 240 moves it by 2,
  // while 60 divides to 0 and changes nothing.
  const int32_t target = rows_.firstVisible - delta / 120;
  return std::clamp(target, 0, std::max(Count() - rows_.visibleRows, 0));
}

}  // namespace VL3D::UI
