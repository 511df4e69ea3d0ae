/*
 * Maps script option words to the processing, effect and rotation numbers, and adds records to or
 * clears an image job list. Each word table is in enum order, so a word's position plus one is its
 * enum value.
 */
#include <string_view>

#include "engine/core/ascii_case.h"
#include "engine/image/image_job.h"

namespace VL3D {
namespace {

// Compares the lowered text with each lower-case word of the same length; the first match gives
// its index plus one, so 0 is left for no match. Example: "Resize" matches kProcTypes[3] and gives
// 4, kProcResize.
template <size_t N>
uint32_t Lookup(std::string_view text, const std::string_view (&words)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (text.size() != words[i].size()) continue;
    bool same = true;
    for (size_t c = 0; c < text.size() && same; ++c) same = AsciiLower(text[c]) == words[i][c];
    if (same) return static_cast<uint32_t>(i + 1);
  }
  return 0;
}

constexpr std::string_view kProcTypes[] = {"crop",   "crop_resize", "crop_resize_fit",
                                           "resize", "resize_fit",  "resize_fit_nozoom"};
constexpr std::string_view kEffects[] = {"pixelized", "soften", "sharpen",      "brightness", "darkness",
                                         "solarize",  "chaos",  "tracecontour", "gray",       "oldphoto"};
constexpr std::string_view kRotations[] = {"left", "down", "right"};

}  // namespace

uint32_t ParseImageProcType(std::string_view text) {
  return Lookup(text, kProcTypes);
}
uint32_t ParseImageEffect(std::string_view text) {
  return Lookup(text, kEffects);
}
uint32_t ParseImageRotation(std::string_view text) {
  return Lookup(text, kRotations);
}

HRESULT ImageJobListAdd(ImageJobList& list, const ImageJob& job) {
  // The cap counts the records already held; at 65535 the add is refused before anything is
  // copied.
  if (list.jobs.size() >= ImageJobList::kMaxJobs) return E_OUTOFMEMORY;
  auto copy = std::make_unique<ImageJob>(job);
  // Every added record starts in the added state, whatever state its source had.
  copy->state = kImageJobAdded;
  list.jobs.push_back(std::move(copy));
  return S_OK;
}

void ImageJobListClear(ImageJobList& list) {
  list.jobs.clear();
  // Also asks for the vector's storage back, not only its records.
  list.jobs.shrink_to_fit();
}

}  // namespace VL3D
