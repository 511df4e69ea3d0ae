/*
 * Turns layout words and numbers into engine values. Named words go through Lookup, a
 * case-insensitive scan of a small table that falls back to a default for null or unknown text.
 * Numbers go through LeadingInt, which reads an optional sign and digits from the start of a range
 * and saturates to the int32_t limits; the numeric readers bound that range with strnlen, so text
 * is scanned only up to a fixed length.
 */
#include "engine/ui/layout/word_tables.h"

#include <strings.h>

#include <cstring>

namespace VL3D::UI {
namespace {

struct Word {
  const char* text;
  int32_t value;
};

template <size_t N>
int32_t Lookup(const char* text, const Word (&words)[N], int32_t fallback) {
  // Null text gives the fallback without any comparison.
  if (text == nullptr) return fallback;
  for (const Word& word : words) {
    if (strcasecmp(text, word.text) == 0) return word.value;
  }
  return fallback;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The integer at the start of [begin, end): optional sign, then digits.
int32_t LeadingInt(const char* begin, const char* end) {
  const char* c = begin;
  bool negative = false;
  if (c < end && (*c == '-' || *c == '+')) negative = *c++ == '-';
  int64_t value = 0;
  for (; c < end && IsDigit(*c); ++c) {
    // Digits stop accumulating once value reaches 2^32, already past both int32_t limits, so the
    // int64_t never overflows however long the text is; "99999999999" saturates to INT32_MAX.
    if (value < 0x100000000LL) value = value * 10 + (*c - '0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

uint32_t ParseAlignName(const char* text) {
  static constexpr Word kWords[] = {{"left", 1},      {"right", 4},        {"center", 2},
                                    {"top", 0x10000}, {"middle", 0x20000}, {"bottom", 0x40000}};
  // Unknown or null text gives 1, the same as "left".
  return static_cast<uint32_t>(Lookup(text, kWords, 1));
}

int32_t ParseImageModeName(const char* text) {
  static constexpr Word kWords[] = {{"notset", 0},    {"stretch", 1},  {"tile", 2},
                                    {"horizonal", 3}, {"vertical", 4}, {"stretchfit", 5}};
  return Lookup(text, kWords, 0);
}

int32_t ParseCursorName(const char* text) {
  static constexpr Word kWords[] = {{"normal", 0},   {"hand", 1},     {"ibeam", 2},  {"sizeall", 3},
                                    {"sizenesw", 4}, {"sizenwse", 5}, {"sizewe", 6}, {"sizens", 7},
                                    {"uparrow", 8},  {"help", 9},     {"prev", 10},  {"next", 11},
                                    {"none", 12}};
  return Lookup(text, kWords, 0);
}

int32_t ParseVisualStateName(const char* text) {
  static constexpr Word kWords[] = {{"hover", 1}, {"pressed", 2}, {"disabled", 3}};
  return Lookup(text, kWords, 0);
}

int32_t ParseAnchorName(const char* text) {
  static constexpr Word kWords[] = {{"left_top", 5},     {"left_bottom", 6}, {"right_top", 7},
                                    {"right_bottom", 8}, {"top", 2},         {"bottom", 4},
                                    {"left", 1},         {"right", 3}};
  return Lookup(text, kWords, 0);
}

const char* AnchorCodeToName(int32_t code) {
  static constexpr const char* kNames[] = {"NONE",     "LEFT",        "TOP",       "RIGHT",       "BOTTOM",
                                           "LEFT_TOP", "LEFT_BOTTOM", "RIGHT_TOP", "RIGHT_BOTTOM"};
  // Codes outside 0 to 8 read as "NONE", like code 0.
  return code >= 0 && code <= 8 ? kNames[code] : "NONE";
}

int32_t ParseDirectionName(const char* text) {
  static constexpr Word kWords[] = {{"right", 1}, {"left", 0}};
  return Lookup(text, kWords, 0);
}

int32_t ParseLayoutCoordinate(const char* text, uint32_t percentMask, uint32_t& flags) {
  flags = 0;
  if (text == nullptr) return 0;
  // Only the first 31 characters are looked at; "50%" gives 50 with flags set to percentMask, "50"
  // gives 50 with flags 0.
  size_t length = strnlen(text, 31);
  if (length > 0 && text[length - 1] == '%') {
    --length;
    flags = percentMask;
  }
  return LeadingInt(text, text + length);
}

bool IsValidControlName(const char* name) {
  // The first character must be '$' or an ASCII letter, the rest letters, digits or '_': "$bag_1"
  // passes, "1bag" and "a-b" fail.
  if (name == nullptr || (name[0] != '$' && !IsAsciiLetter(name[0]))) return false;
  for (const char* c = name + 1; *c != '\0'; ++c) {
    if (!IsAsciiLetter(*c) && !IsDigit(*c) && *c != '_') return false;
  }
  return true;
}

int32_t ParseOffsetPair(const char* text, int32_t& dx, int32_t& dy) {
  if (text == nullptr) return 0;
  // Within 15 characters, the first number must be unsigned digits followed by a comma and at
  // least one more character: "3,-2" gives dx 3 and dy -2, while "-3,2" and "3," return 0 and
  // leave dx and dy unchanged.
  size_t length = strnlen(text, 15);
  const char* end = text + length;
  const char* comma = text;
  while (comma < end && IsDigit(*comma)) ++comma;
  if (comma == text || comma >= end || *comma != ',' || comma + 1 >= end) return 0;
  dx = LeadingInt(text, comma);
  dy = LeadingInt(comma + 1, end);
  return 1;
}

int32_t ParseLayoutInt(const char* text) {
  // Null gives 0; only the first 63 characters are scanned.
  return text == nullptr ? 0 : LeadingInt(text, text + strnlen(text, 63));
}

// Only "true", in any case, counts; "1" or "yes" do not.
bool IsTrueWord(const char* text) {
  return text != nullptr && strcasecmp(text, "true") == 0;
}
bool IsFalseWord(const char* text) {
  return text != nullptr && strcasecmp(text, "false") == 0;
}

}  // namespace VL3D::UI
