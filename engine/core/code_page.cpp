#include "engine/core/code_page.h"

#include <cstring>
#include <string>

#include "platform/text/codepage.h"

namespace VL3D {
namespace {

// Copies the converted text, cut at `fits` units, and terminates it.
template <class Char>
int Emit(const std::basic_string<Char>& converted, size_t fits, Char* destination) {
  std::memcpy(destination, converted.data(), fits * sizeof(Char));
  destination[fits] = 0;
  return fits == converted.size() ? static_cast<int>(fits + 1) : 0;
}

}  // namespace

int AnsiToWide(const char* source, char16_t* destination, int size) {
  if (destination == nullptr || size <= 0) return 0;
  const std::u16string wide = platform::text::GbkToUtf16(source != nullptr ? source : "");
  // GBK holds no characters outside the basic plane, so no surrogate pair can be cut.
  const size_t room = static_cast<size_t>(size) - 1;
  return Emit(wide, wide.size() < room ? wide.size() : room, destination);
}

int WideToAnsi(const char16_t* source, char* destination, int size) {
  if (destination == nullptr || size <= 0) return 0;
  const std::string ansi = platform::text::Utf16ToGbk(source != nullptr ? source : u"");
  return Emit(ansi, platform::text::GbkPrefixLength(ansi, static_cast<size_t>(size) - 1), destination);
}

int Utf8ToAnsi(const char* source, char* destination, int size) {
  if (destination == nullptr || size <= 0) return 0;
  const std::string ansi = platform::text::Utf8ToGbk(source != nullptr ? source : "");
  return Emit(ansi, platform::text::GbkPrefixLength(ansi, static_cast<size_t>(size) - 1), destination);
}

}  // namespace VL3D
