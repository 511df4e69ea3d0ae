/*
 * Resolves a face name, weight and slant to a font file with fontconfig. MakePattern builds a
 * pattern that prefers Chinese scalable faces, and FcFontSort ranks the installed fonts by
 * closeness to it. The first font that has U+4E2D and a file path is read into FontFile, along
 * with whether the file itself is bold or italic. All of this runs under one process-wide mutex.
 */
#include "platform/text/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform::text {
namespace {

// U+4E2D, a common ideograph: a face that has it is taken to cover Chinese.
constexpr FcChar32 kChineseProbe = 0x4E2D;

std::mutex& FontconfigMutex() {
  static std::mutex mutex;
  return mutex;
}

int FcWeightFor(int32_t weight) {
  // Weights of 0 or below count as 400; the OpenType scale is then mapped to fontconfig's own
  // weight scale.
  return FcWeightFromOpenType(weight <= 0 ? 400 : weight);
}

FcPattern* MakePattern(std::string_view face, int32_t weight, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (!face.empty()) {
    const std::string family(face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFor(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // The language only steers the ranking toward Chinese faces; coverage is still checked face by
  // face afterwards.
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration and default substitution must run on the pattern before it is used for sorting.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

bool CoversChinese(FcPattern* font) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  return FcCharSetHasChar(charset, kChineseProbe) != 0;
}

bool ReadFile(FcPattern* font, FontFile& file) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) return false;
  int index = 0;
  // Index, weight and slant are optional; when a pattern lacks one, the default set above stays.
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  file.path = reinterpret_cast<const char*>(path);
  file.index = index;
  // Fontconfig's demibold corresponds to OpenType 600, the threshold at which FontFace synthesises
  // bold.
  file.bold = weight >= FC_WEIGHT_DEMIBOLD;
  file.italic = slant != FC_SLANT_ROMAN;
  return true;
}

// Without such a face every text stays blank; that is said once, not per
// text.
void ReportNoChineseFace(std::string_view faceUtf8) {
  static std::atomic<bool> reported{false};
  // exchange lets exactly one caller, on any thread, see false and print.
  if (reported.exchange(true)) return;
  std::fprintf(stderr,
               "text: no installed font has Chinese characters (U+4E2D), asked for the face \"%.*s\"; "
               "texts stay blank until one is installed (fonts-wqy-microhei)\n",
               static_cast<int>(faceUtf8.size()), faceUtf8.data());
}

}  // namespace

bool FindFontFile(std::string_view faceUtf8, int32_t weight, bool italic, FontFile& file) {
  std::lock_guard lock(FontconfigMutex());
  if (FcInit() == FcFalse) return false;
  FcPattern* pattern = MakePattern(faceUtf8, weight, italic);
  FcResult result = FcResultNoMatch;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  // The closest face that covers Chinese.
  bool found = false;
  for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; ++i) {
    // The loop ends at the first face that both covers Chinese and has a readable path.
    found = CoversChinese(fonts->fonts[i]) && ReadFile(fonts->fonts[i], file);
  }
  // The set is destroyed only after ReadFile has copied the path into a std::string.
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  if (!found) ReportNoChineseFace(faceUtf8);
  return found;
}

}  // namespace platform::text
