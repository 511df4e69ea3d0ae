// The items of a list box and its one selection, apart from any window. The
// selection follows its item when items are inserted, deleted or swapped,
// so it never names another item or lies past the end, and at most the
// selected item carries the selected flag. Rows in view come from the item
// height, which is never divided by when it is 0.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ui/text/text_buffer.h"

namespace VL3D::UI {

// A list holds at most this many items, as the engine's arrays do.
inline constexpr size_t kListBoxMaxItems = 65535;
inline constexpr int32_t kListBoxDefaultItemHeight = 25;

struct ListBoxItem {
  uint32_t data = 0;
  bool selected = false;
  std::unique_ptr<CVLTextBuffer> text;
};

// Where the rows stand after a layout.
struct ListBoxRows {
  int32_t visibleRows = 1;
  int32_t pageCount = 1;
  int32_t firstVisible = 0;
  int32_t barPosition = 0;
  bool barShown = false;
};

class CVLListBoxItems {
 public:
  // index is clamped to 0..count; null text adds nothing. E_FAIL when the
  // list is full.
  HRESULT InsertItem(int32_t index, const char16_t* text, int32_t count, uint32_t data);
  HRESULT AddItem(const char16_t* text, int32_t count, uint32_t data) {
    return InsertItem(Count(), text, count, data);
  }
  HRESULT SetItem(int32_t index, const char16_t* text, int32_t count, uint32_t data);
  HRESULT ExChangeItem(int32_t first, int32_t second);
  // Deleting the selected item clears the selection without an event.
  HRESULT DeleteItem(int32_t index);
  void Clear();
  // Equal ignoring ASCII case; -1 when none (or for an empty text).
  int32_t FindItem(std::u16string_view text) const;
  int32_t FindItem(uint32_t data) const;
  // The index OnSelChange fires with, when it fires.
  std::optional<int32_t> SetSelectionItem(int32_t index);

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Selection() const { return selection_; }
  const ListBoxItem* Item(int32_t index) const;
  const CVLTextBuffer* ItemText(int32_t index) const;
  // The data word; 0 for a bad index.
  uint32_t ItemData(int32_t index) const;

  int32_t ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int32_t height) { itemHeight_ = height; }

  // Lays the rows out for a scroll bar of barHeight at the bar's position.
  // Without a bar, barHeight is the client height and the rows that fit in
  // it are the rows in view (at least 1), so every row shown can be hit.
  ListBoxRows Layout(bool hasBar, int32_t barHeight, int32_t barPosition);
  const ListBoxRows& Rows() const { return rows_; }
  // The item at y below the client top, or -1 outside the rows in view or
  // past the last item.
  int32_t ItemAt(int32_t y) const;
  // The first visible item after a wheel turn of delta.
  int32_t WheelTarget(int32_t delta) const;
  void SetFirstVisible(int32_t first) { rows_.firstVisible = first; }

 private:
  bool Valid(int32_t index) const { return index >= 0 && index < Count(); }

  std::vector<ListBoxItem> items_;
  int32_t selection_ = -1;
  int32_t itemHeight_ = kListBoxDefaultItemHeight;
  ListBoxRows rows_;
};

}  // namespace VL3D::UI
