// Progress bar methods: the position clamps into the range.
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/class_range_methods.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/ui/widgets/simple/progress_bar.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {

namespace {
using UI::CVLProgressBar;
using UI::ValueRange;
// The class tag each range binding checks slot 1 against before casting it to the progress bar.
constexpr uint32_t kTag = UI::kTagProgressBar;
}  // namespace

// The getters read the position, minimum and maximum from the bar's range through member pointers;
// clamping is left to the bar's own SetPos.
const luaL_Reg kProgressBarMethods[] = {
    {"SetCurPos", Bind<RangeMethods::SetCurPos<CVLProgressBar, kTag>>},
    {"SetMinMax", Bind<RangeMethods::SetMinMax<CVLProgressBar, kTag>>},
    {"GetCurPos", Bind<RangeMethods::GetRangeValue<CVLProgressBar, kTag, &ValueRange::position>>},
    {"GetMin", Bind<RangeMethods::GetRangeValue<CVLProgressBar, kTag, &ValueRange::minimum>>},
    {"GetMax", Bind<RangeMethods::GetRangeValue<CVLProgressBar, kTag, &ValueRange::maximum>>},
    {nullptr, nullptr},
};

}  // namespace VL3D
