// Reads a script function's arguments without ever raising a script error.
// Every reader returns an empty optional when the slot is absent or of the
// wrong kind, so a binding checks its arguments in order and returns what a
// bad call returns (nothing, nil or false) at the first failure:
//
//   int ScriptExample(lua_State* L) {
//     ScriptArgs args(L);
//     auto name = args.String(1);
//     auto size = args.Int(2);
//     if (args.Count() < 2 || !name || !size) return 0;
//     ...
//   }
//
// Kinds: a string is a string or a number (numbers read in their text form);
// a number is a number or a numeric string; Int truncates toward zero and
// clamps to 32 bits, and refuses NaN; Bits wraps modulo 2^32 as bit
// operations expect; UserId takes only whole numbers in range; a boolean
// must be of boolean type.
//
// Control methods build on the same reader: argument 1 is the control's
// script object, which a method turns into its live window (and checks the
// class tag of) before reading the rest; a freed or forged object is a bad
// call like any other wrong argument. The rows of their tables go through
// Bind<> (binding.h) as the global functions' rows do.
#pragma once
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace VL3D {

// A number's whole part clamped to 32 bits; NaN has none.
inline std::optional<int32_t> WholeInt32(double value) {
  if (std::isnan(value)) return std::nullopt;
  double whole = std::trunc(value);
  if (whole <= -2147483648.0) return INT32_MIN;
  if (whole >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(whole);
}

class ScriptArgs {
 public:
  explicit ScriptArgs(lua_State* L) : L_(L), count_(lua_gettop(L)) {}

  lua_State* L() const { return L_; }
  // The number of values passed.
  int Count() const { return count_; }
  bool Has(int i) const { return i >= 1 && i <= count_; }

  std::optional<std::string_view> String(int i) const {
    if (!Has(i) || !lua_isstring(L_, i)) return std::nullopt;
    size_t size = 0;
    const char* text = lua_tolstring(L_, i, &size);
    if (text == nullptr) return std::nullopt;
    return std::string_view(text, size);
  }

  // The text as a zero-terminated string (it may hold embedded zeros).
  const char* CString(int i) const {
    if (!Has(i) || !lua_isstring(L_, i)) return nullptr;
    return lua_tostring(L_, i);
  }

  std::optional<double> Number(int i) const {
    if (!Has(i) || !lua_isnumber(L_, i)) return std::nullopt;
    return lua_tonumber(L_, i);
  }

  std::optional<int32_t> Int(int i) const {
    std::optional<double> value = Number(i);
    if (!value) return std::nullopt;
    return WholeInt32(*value);
  }

  // The number's whole part modulo 2^32; NaN and infinities are refused.
  std::optional<uint32_t> Bits(int i) const {
    std::optional<double> value = Number(i);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    double wrapped = std::fmod(std::trunc(*value), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<uint32_t>(wrapped);
  }

  // A user id: a whole number from 0 to 2^32 - 1. Anything else (a
  // fraction, NaN, an infinity, a number out of range) is refused rather
  // than cut or wrapped, which would reach another user.
  std::optional<uint32_t> UserId(int i) const {
    std::optional<double> value = Number(i);
    if (!value || !(*value >= 0.0 && *value <= 4294967295.0) || std::trunc(*value) != *value)
      return std::nullopt;
    return static_cast<uint32_t>(*value);
  }

  std::optional<bool> Boolean(int i) const {
    if (!Has(i) || lua_type(L_, i) != LUA_TBOOLEAN) return std::nullopt;
    return lua_toboolean(L_, i) != 0;
  }

  bool IsTable(int i) const { return Has(i) && lua_istable(L_, i); }
  bool IsFunction(int i) const { return Has(i) && lua_isfunction(L_, i); }

 private:
  lua_State* L_;
  int count_;
};

}  // namespace VL3D
