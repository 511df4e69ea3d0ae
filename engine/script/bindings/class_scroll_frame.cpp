// Scroll frame methods: the frame rows behind the scroll frame's own tag,
// then updating the view and scrolling.
#include "engine/script/bindings/class_frame_rows.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/ui/widgets/scroll_frame/scroll_frame.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {
namespace {

using namespace FrameMethods;
using UI::CVLScrollFrame;
constexpr uint32_t kTag = UI::kTagScrollFrame;

CVLScrollFrame* ScrollFrame(lua_State* L) {
  return static_cast<CVLScrollFrame*>(CheckControl(L, 1, kTag));
}

int UpdateView(lua_State* L) {
  if (CVLScrollFrame* frame = ScrollFrame(L)) frame->UpdateView();
  return 0;
}

// A position outside the range, a negative one too, goes to the end.
int Scroll(lua_State* L) {
  ScriptArgs args(L);
  CVLScrollFrame* frame = ScrollFrame(L);
  auto position = args.Int(2);
  if (frame == nullptr || !position) return 0;
  frame->Scroll(*position);
  return 0;
}

}  // namespace

constexpr luaL_Reg kOwnRows[] = {
    {"UpdateView", Bind<UpdateView>},
    {"Scroll", Bind<Scroll>},
    {nullptr, nullptr},
};

constexpr auto kAllRows = FrameMethods::WithFrameRows<kTag>(kOwnRows);
const luaL_Reg* const kScrollFrameMethods = kAllRows.data();

}  // namespace VL3D
