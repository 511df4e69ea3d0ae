/*
 * Checks and parses the words that scripts pass to control functions, as plain string functions
 * with no script state. Names are checked character by character, class and alignment words are
 * matched against fixed lower-case tables, and layout coordinates are parsed into a value and a
 * percent flag. EqualsNoCase folds only its first argument's ASCII capitals, so its second
 * argument must already be lower case, as every table here is.
 */
#include "engine/script/bindings/control_words.h"

#include "engine/ui/window/window.h"

namespace VL3D {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr std::string_view kContainerWords[] = {"frame", "rendertoscene", "scrollframe"};
constexpr std::string_view kWidgetWords[] = {"boolbox",   "button",       "textbox",        "textarea",
                                             "listbox",   "dropdownlist", "placeholder",    "progressbar",
                                             "scrollbar", "richview",     "rendertotexture"};

}  // namespace

// The length is held to 2 to kNameSize - 1 characters, leaving room for the terminator in the
// window's name buffer.
bool IsControlName(std::string_view name) {
  if (name.size() < 2 || name.size() > static_cast<size_t>(UI::kNameSize - 1)) return false;
  if (name[0] != '$' && !IsLetter(name[0])) return false;
  for (size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// Container words are tried first and pass under any parent. When the parent's name is "uiparent"
// in any case, every widget word is refused.
bool IsCreatableClass(std::string_view classWord, std::string_view parentName) {
  for (std::string_view word : kContainerWords) {
    if (EqualsNoCase(classWord, word)) return true;
  }
  if (EqualsNoCase(parentName, "uiparent")) return false;
  for (std::string_view word : kWidgetWords) {
    if (EqualsNoCase(classWord, word)) return true;
  }
  return false;
}

uint32_t ParseAlignWord(std::string_view word) {
  struct Entry {
    std::string_view word;
    uint32_t value;
  };
  constexpr Entry kWords[] = {{"left", 1},      {"center", 2},       {"right", 4},
                              {"top", 0x10000}, {"middle", 0x20000}, {"bottom", 0x40000}};
  for (const Entry& entry : kWords) {
    if (EqualsNoCase(word, entry.word)) return entry.value;
  }
  return 0;
}

// The '%' is stripped before the sign, so "-25%" gives -25 with percent set. At most 9 digits are
// taken, so the value stays below 10^9 and fits in 32 bits. "%", "-" and "+-3" all give nullopt.
std::optional<LayoutCoordinate> ParseLayoutCoordinate(std::string_view text) {
  LayoutCoordinate out;
  if (!text.empty() && text.back() == '%') {
    out.percent = true;
    text.remove_suffix(1);
  }
  bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  out.value = negative ? -value : value;
  return out;
}

}  // namespace VL3D
