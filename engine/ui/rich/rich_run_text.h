// The text a run of markup shows: line breaks and tabs removed, runs of
// spaces shrunk to one, character references replaced.
#pragma once
#include <string>
#include <string_view>

namespace VL3D::UI {

// "&#" followed by at most this many characters up to a ';' is a numeric
// reference.
inline constexpr size_t kRichMaxNumericReference = 30;

// A numeric reference of 0 or beyond one UTF-16 unit gives nothing and a 0
// unit in the run is dropped, so the text never holds a 0 unit.
std::u16string CleanRichRun(std::u16string_view run);

}  // namespace VL3D::UI
