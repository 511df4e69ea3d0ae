// One tag of the markup (the characters between '<' and '>'): its kind,
// whether it closes, and its attributes; and the readers of attribute values.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace VL3D::UI {

struct RichAttribute {
  std::u16string_view name;
  std::u16string_view value;
};

struct RichTag {
  int32_t kind = 0;  // RichTagKind; 0 for a name we do not know
  bool closing = false;
  std::vector<RichAttribute> attributes;  // views into the markup

  // The first attribute of that name (ASCII case ignored), or null.
  const std::u16string_view* Find(std::u16string_view name) const;
};

// Reads body into tag. Attributes are read only for the kinds that take them.
void ReadRichTag(std::u16string_view body, RichTag& tag);

// Equal ignoring ASCII case.
bool RichNameEquals(std::u16string_view a, std::u16string_view b);
// The first run of decimal digits as an unsigned number, saturating at
// INT32_MAX; 0 without digits.
int32_t RichNumber(std::u16string_view value);
// An integer read like atoi (spaces, a sign, digits), saturating at the
// int32 bounds.
int32_t RichInteger(std::u16string_view value);
// A decimal fraction (sign, digits, '.', digits); 0 when there is none.
double RichFraction(std::u16string_view value);
// The first 7 characters through ParseColor with alpha 1.
uint32_t RichColor(std::u16string_view value);

}  // namespace VL3D::UI
