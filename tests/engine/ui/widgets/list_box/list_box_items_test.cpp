// The list box's items: the selection under random inserts, deletes, swaps
// and selections, the selection events, finding, and the rows in view.
#include "engine/ui/widgets/list_box/list_box_items.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace VL3D::UI;

namespace {

HRESULT Add(CVLListBoxItems& items, std::u16string_view text, uint32_t data) {
  return items.AddItem(text.data(), static_cast<int32_t>(text.size()), data);
}

}  // namespace

TEST(ListBoxItems, SelectionFollowsItsItemUnderRandomEdits) {
  std::mt19937 random(30);
  CVLListBoxItems items;
  std::vector<uint32_t> shadow;  // data words in order, each unique
  int64_t selectedData = -1;
  uint32_t nextData = 1;
  for (int step = 0; step < 20000; ++step) {
    const int32_t count = items.Count();
    const int32_t index = static_cast<int32_t>(random() % (count + 3)) - 1;  // some out of range
    switch (random() % 4) {
      case 0: {
        const uint32_t data = nextData++;
        if (items.InsertItem(index, u"item", 4, data) == S_OK) {
          shadow.insert(shadow.begin() + std::clamp(index, 0, count), data);
        }
        break;
      }
      case 1:
        if (items.DeleteItem(index) == S_OK) {
          if (int64_t{shadow[index]} == selectedData) selectedData = -1;
          shadow.erase(shadow.begin() + index);
        }
        break;
      case 2: {
        const int32_t other = static_cast<int32_t>(random() % (count + 1));
        if (items.ExChangeItem(index, other) == S_OK) std::swap(shadow[index], shadow[other]);
        break;
      }
      default: {
        const auto fired = items.SetSelectionItem(index);
        const int64_t before = selectedData;
        if (index >= 0 && index < count) selectedData = shadow[index];
        if (index < 0) selectedData = -1;
        EXPECT_EQ(fired.has_value(), index < count && selectedData != before) << step;
        break;
      }
    }
    ASSERT_EQ(items.Count(), static_cast<int32_t>(shadow.size()));
    const int32_t selection = items.Selection();
    ASSERT_GE(selection, -1);
    ASSERT_LT(selection, items.Count());
    ASSERT_EQ(selection < 0 ? -1 : int64_t{items.ItemData(selection)}, selectedData) << step;
    int flagged = 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
      ASSERT_EQ(items.ItemData(i), shadow[i]);
      if (items.Item(i)->selected) {
        ++flagged;
        ASSERT_EQ(i, selection);
      }
    }
    ASSERT_EQ(flagged, selection < 0 ? 0 : 1);
  }
}

TEST(ListBoxItems, SelectionEventsAndRefusals) {
  CVLListBoxItems items;
  for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(Add(items, u"x", i), S_OK);
  EXPECT_EQ(items.SetSelectionItem(-1), std::nullopt);  // nothing to clear
  EXPECT_EQ(items.SetSelectionItem(3), std::nullopt);   // past the end
  EXPECT_EQ(items.SetSelectionItem(1), 1);
  EXPECT_EQ(items.SetSelectionItem(1), std::nullopt);  // the same again
  EXPECT_EQ(items.SetSelectionItem(-5), -1);
  EXPECT_EQ(items.SetSelectionItem(2), 2);
  EXPECT_EQ(items.DeleteItem(2), S_OK);  // the selected one: cleared, no event
  EXPECT_EQ(items.Selection(), -1);

  EXPECT_EQ(items.InsertItem(0, nullptr, 0, 9), E_INVALIDARG);
  EXPECT_EQ(items.SetItem(5, u"y", 1, 9), E_INVALIDARG);
  EXPECT_EQ(items.SetItem(0, nullptr, 0, 9), E_INVALIDARG);
  EXPECT_EQ(items.ExChangeItem(0, 2), E_INVALIDARG);
  EXPECT_EQ(items.DeleteItem(-1), E_INVALIDARG);
  EXPECT_EQ(items.ItemText(7), nullptr);
  EXPECT_EQ(items.ItemData(-1), 0u);
  EXPECT_EQ(items.Count(), 2);

  CVLListBoxItems full;
  for (size_t i = 0; i < kListBoxMaxItems; ++i) ASSERT_EQ(Add(full, u"", 0), S_OK);
  EXPECT_EQ(Add(full, u"one more", 1), E_FAIL);
}

TEST(ListBoxItems, FindByTextIgnoringAsciiCaseOrByData) {
  CVLListBoxItems items;
  Add(items, u"Alpha", 7);
  Add(items, u"\u00C9t\u00E9", 8);
  Add(items, u"alpha", 9);
  EXPECT_EQ(items.FindItem(u"ALPHA"), 0);
  EXPECT_EQ(items.FindItem(u"\u00C9T\u00C9"), -1);  // only A-Z fold
  EXPECT_EQ(items.FindItem(u"\u00C9t\u00E9"), 1);
  EXPECT_EQ(items.FindItem(u""), -1);
  EXPECT_EQ(items.FindItem(9u), 2);
  EXPECT_EQ(items.FindItem(10u), -1);
}

TEST(ListBoxItems, RowsInView) {
  CVLListBoxItems items;
  for (uint32_t i = 0; i < 10; ++i) Add(items, u"row", i);
  // Ten items of 25 in 100 pixels: 4 rows, 7 pages.
  ListBoxRows rows = items.Layout(true, 100, 0);
  EXPECT_EQ(rows.visibleRows, 4);
  EXPECT_EQ(rows.pageCount, 7);
  EXPECT_TRUE(rows.barShown);
  EXPECT_EQ(items.WheelTarget(-120), 1);
  EXPECT_EQ(items.WheelTarget(120), 0);
  EXPECT_EQ(items.WheelTarget(-12000), 6);
  rows = items.Layout(true, 100, 50);  // a bar position beyond the pages
  EXPECT_EQ(rows.firstVisible, 6);
  EXPECT_EQ(items.ItemAt(0), 6);
  EXPECT_EQ(items.ItemAt(99), 9);
  EXPECT_EQ(items.ItemAt(100), -1);
  EXPECT_EQ(items.ItemAt(-1), -1);

  // All fit: one page, no bar; a click below the last item finds none.
  rows = items.Layout(true, 300, 4);
  EXPECT_EQ(rows.pageCount, 1);
  EXPECT_FALSE(rows.barShown);
  EXPECT_EQ(rows.firstVisible, 0);
  EXPECT_EQ(items.ItemAt(260), -1);

  // Lower than one item: a page per item.
  rows = items.Layout(true, 10, 3);
  EXPECT_EQ(rows.pageCount, 10);
  EXPECT_EQ(rows.firstVisible, 3);

  // An item height of 0 divides nothing.
  items.SetItemHeight(0);
  rows = items.Layout(true, 100, 5);
  EXPECT_EQ(rows.pageCount, 1);
  EXPECT_EQ(rows.firstVisible, 0);
  EXPECT_EQ(items.ItemAt(10), -1);

  // Without a bar the rows in view come from the client height.
  CVLListBoxItems plain;
  for (uint32_t i = 0; i < 6; ++i) Add(plain, u"a", i);
  EXPECT_EQ(plain.Layout(false, 100, 0).visibleRows, 4);
  EXPECT_EQ(plain.ItemAt(30), 1);
  EXPECT_EQ(plain.ItemAt(99), 3);
  EXPECT_EQ(plain.WheelTarget(-120), 1);
  EXPECT_EQ(plain.WheelTarget(-1200), 2);
  EXPECT_EQ(plain.Layout(false, 10, 0).visibleRows, 1);
}
