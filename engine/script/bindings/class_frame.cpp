// Frame methods: the rows frames share with scroll frames and render-to-scene
// views, then the minimum size, the border and the automatic size.
#include <algorithm>

#include "engine/script/bindings/class_frame_rows.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using namespace FrameMethods;
using UI::CVLFrame;
using UI::CVLWnd;
// The class tag that every Self<kTag> here and the shared frame rows check slot 1 against.
constexpr uint32_t kTag = UI::kTagFrame;

// Slots 2 and 3 must both read as integers; each passes through CommonMethods::Pixels before it
// reaches the frame.
int SetMinSize(lua_State* L) {
  ScriptArgs args(L);
  CVLFrame* frame = Self<kTag>(L);
  auto width = args.Int(2);
  auto height = args.Int(3);
  if (frame == nullptr || !width || !height) return 0;
  frame->SetMinSize(CommonMethods::Pixels(*width), CommonMethods::Pixels(*height));
  return 0;
}

// Two results, width then height.
int GetMinSize(lua_State* L) {
  CVLFrame* frame = Self<kTag>(L);
  if (frame == nullptr) return 0;
  lua_pushinteger(L, frame->MinWidth());
  lua_pushinteger(L, frame->MinHeight());
  return 2;
}

// The script's "border" is the frame's size margin.
int SetMinBorder(lua_State* L) {
  ScriptArgs args(L);
  CVLFrame* frame = Self<kTag>(L);
  auto border = args.Int(2);
  if (frame == nullptr || !border) return 0;
  frame->SetSizeMargin(CommonMethods::Pixels(*border));
  return 0;
}

int GetMinBorder(lua_State* L) {
  CVLFrame* frame = Self<kTag>(L);
  if (frame == nullptr) return 0;
  lua_pushinteger(L, frame->SizeMargin());
  return 1;
}

// The extent of the visible children that are not aligned both right and
// bottom, from the frame's top-left corner, plus the border; at least the
// minimum size. Sums are taken in 64 bits.
void FitToChildren(CVLFrame& frame) {
  const UI::Rect& r = frame.WindowRect();
  // Starting values, which only the children's right and bottom edges can raise.
  int64_t right = int64_t{r.left} + 2, bottom = int64_t{r.top} + 2;
  for (int32_t i = 0; i < frame.ChildCount(); ++i) {
    const CVLWnd* child = frame.GetChildByIndex(i);
    if (!child->IsVisible()) continue;
    const uint32_t align = child->Align();
    // Skips only children aligned both right and bottom; a child aligned to just one of the two
    // still counts.
    if ((align & UI::kAlignRight) && (align & UI::kAlignBottom)) continue;
    right = std::max<int64_t>(right, child->WindowRect().right);
    bottom = std::max<int64_t>(bottom, child->WindowRect().bottom);
  }
  // Adds the border to the extent, raises the result to the minimum, then clamps it to the 32-bit
  // range before Pixels.
  const auto size = [](int64_t extent, int32_t border, int32_t minimum) {
    const int64_t value = std::max<int64_t>(extent + border, minimum);
    return CommonMethods::Pixels(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
  };
  // Example: frame left 100, top 50, one counted child with right 300 and bottom 200, margin 10,
  // minimums 0. The width is 300 - 100 + 10 = 210 and the height is 150 + 10 = 160.
  const int32_t width = size(right - r.left, frame.SizeMargin(), frame.MinWidth());
  const int32_t height = size(bottom - r.top, frame.SizeMargin(), frame.MinHeight());
  // A zero width leaves the frame's size alone.
  if (width != 0) frame.SetSize(width, height, false, false);
}

// With no slot 2, the frame is fitted to its children here. Otherwise slot 2 must be a boolean,
// and an optional slot 3 boolean (default false) must be one too; both go to the frame's own
// AutoAdjustSize.
int AutoAjustSize(lua_State* L) {
  ScriptArgs args(L);
  CVLFrame* frame = Self<kTag>(L);
  if (frame == nullptr) return 0;
  if (!args.Has(2)) {
    FitToChildren(*frame);
    return 0;
  }
  auto byWidth = args.Boolean(2);
  if (!byWidth) return 0;
  bool byHeight = false;
  if (args.Has(3)) {
    auto second = args.Boolean(3);
    if (!second) return 0;
    byHeight = *second;
  }
  frame->AutoAdjustSize(*byWidth, byHeight);
  return 0;
}

}  // namespace

// This class's own rows, appended after the ten shared frame rows; their null row ends the
// combined table.
constexpr luaL_Reg kOwnRows[] = {
    {"SetMinSize", Bind<SetMinSize>},       {"GetMinSize", Bind<GetMinSize>},
    {"SetMinBorder", Bind<SetMinBorder>},   {"GetMinBorder", Bind<GetMinBorder>},
    {"AutoAjustSize", Bind<AutoAjustSize>}, {nullptr, nullptr},
};

// Built at compile time; kFrameMethods points into this static array.
constexpr auto kAllRows = FrameMethods::WithFrameRows<kTag>(kOwnRows);
const luaL_Reg* const kFrameMethods = kAllRows.data();

}  // namespace VL3D
