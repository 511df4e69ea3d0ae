// BIT32_*: bit operations on 32-bit words. Arguments wrap modulo 2^32 (so
// -1 is all ones and 2^40 is 0); results are signed 32-bit integers. A shift
// by 32 or more, or by a negative count, gives 0.
#include <cstdint>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/global_functions.h"

namespace VL3D {
namespace {

int PushWord(lua_State* L, uint32_t word) {
  lua_pushinteger(L, static_cast<int32_t>(word));
  return 1;
}

// Bit n counted from the top: n in 0..30 is 1 << (31 - n); 31 and any
// other n give the lowest bit.
uint32_t NumberedBit(int32_t n) {
  if (n < 0 || n > 30) return 1u;
  return 1u << (31 - n);
}

template <class Operation>
int Binary(lua_State* L, Operation operation) {
  ScriptArgs args(L);
  auto a = args.Bits(1);
  auto b = args.Bits(2);
  if (!a || !b) return 0;
  return PushWord(L, operation(*a, *b));
}

// The shift count as a signed integer; counts outside 0..31 shift everything out.
std::optional<int32_t> Count(const ScriptArgs& args, int i) {
  return args.Int(i);
}

}  // namespace

int ScriptBit32And(lua_State* L) {
  return Binary(L, [](uint32_t a, uint32_t b) { return a & b; });
}

int ScriptBit32Or(lua_State* L) {
  return Binary(L, [](uint32_t a, uint32_t b) { return a | b; });
}

int ScriptBit32Not(lua_State* L) {
  ScriptArgs args(L);
  auto a = args.Bits(1);
  if (!a) return 0;
  return PushWord(L, ~*a);
}

int ScriptBit32Shl(lua_State* L) {
  ScriptArgs args(L);
  auto a = args.Bits(1);
  auto n = Count(args, 2);
  if (!a || !n) return 0;
  return PushWord(L, *n >= 0 && *n < 32 ? *a << *n : 0u);
}

int ScriptBit32Shr(lua_State* L) {
  ScriptArgs args(L);
  auto a = args.Bits(1);
  auto n = Count(args, 2);
  if (!a || !n) return 0;
  return PushWord(L, *n >= 0 && *n < 32 ? *a >> *n : 0u);
}

int ScriptBit32Set(lua_State* L) {
  ScriptArgs args(L);
  auto a = args.Bits(1);
  auto n = Count(args, 2);
  if (!a || !n) return 0;
  return PushWord(L, *a | NumberedBit(*n));
}

int ScriptBit32Unset(lua_State* L) {
  ScriptArgs args(L);
  auto a = args.Bits(1);
  auto n = Count(args, 2);
  if (!a || !n) return 0;
  return PushWord(L, *a & ~NumberedBit(*n));
}

// Whether bit n (numbered as for BIT32_SET) is set in a: a boolean.
int ScriptBit32Check(lua_State* L) {
  ScriptArgs args(L);
  auto a = args.Bits(1);
  auto n = Count(args, 2);
  if (!a || !n) return 0;
  lua_pushboolean(L, (*a & NumberedBit(*n)) != 0);
  return 1;
}

}  // namespace VL3D
