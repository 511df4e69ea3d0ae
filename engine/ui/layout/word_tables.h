// The words of layout files turned into numbers, and the small value forms
// the attribute readers share. Every function is total: a null, unknown or
// malformed text gives the default.
#pragma once
#include <cstdint>

namespace VL3D::UI {

uint32_t ParseAlignName(const char* text);       // default 1 (left)
int32_t ParseImageModeName(const char* text);    // default 0 (not set)
int32_t ParseCursorName(const char* text);       // default 0 (normal)
int32_t ParseVisualStateName(const char* text);  // default 0 (normal)
int32_t ParseAnchorName(const char* text);       // default 0 (none)
const char* AnchorCodeToName(int32_t code);      // "NONE" for unknown codes
int32_t ParseDirectionName(const char* text);    // 1 right-to-left, default 0

// A coordinate: the integer at the start of at most 31 characters; a '%' as
// the last of them makes it a percentage (flags = mask), else flags = 0.
int32_t ParseLayoutCoordinate(const char* text, uint32_t percentMask, uint32_t& flags);
// '$' or an ASCII letter, then letters, digits and '_'.
bool IsValidControlName(const char* name);
// "dx,dy" in at most 15 characters: digits, one comma, at least one more
// character. 1 when valid, else 0.
int32_t ParseOffsetPair(const char* text, int32_t& dx, int32_t& dy);
// The integer at the start of the text (optional sign, digits); 0 without
// digits. Clamped to 32 bits.
int32_t ParseLayoutInt(const char* text);
// "true" in any case.
bool IsTrueWord(const char* text);
// "false" in any case.
bool IsFalseWord(const char* text);

}  // namespace VL3D::UI
