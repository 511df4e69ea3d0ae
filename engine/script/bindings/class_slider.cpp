// Slider methods: a position outside the range is refused.
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/class_range_methods.h"
#include "engine/script/bindings/control_methods.h"
#include "engine/ui/widgets/simple/slider.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D {

namespace {
using UI::CVLSlider;
using UI::ValueRange;
// Given to each RangeMethods template so that argument 1 is checked as a slider before any range
// is touched.
constexpr uint32_t kTag = UI::kTagSlider;
}  // namespace

// Every row is a shared RangeMethods template. The three getters differ only in the ValueRange
// field they read: position, minimum or maximum.
const luaL_Reg kSliderMethods[] = {
    {"SetCurPos", Bind<RangeMethods::SetCurPos<CVLSlider, kTag>>},
    {"SetMinMax", Bind<RangeMethods::SetMinMax<CVLSlider, kTag>>},
    {"GetCurPos", Bind<RangeMethods::GetRangeValue<CVLSlider, kTag, &ValueRange::position>>},
    {"GetMin", Bind<RangeMethods::GetRangeValue<CVLSlider, kTag, &ValueRange::minimum>>},
    {"GetMax", Bind<RangeMethods::GetRangeValue<CVLSlider, kTag, &ValueRange::maximum>>},
    {nullptr, nullptr},
};

}  // namespace VL3D
