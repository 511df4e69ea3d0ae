// Reads a Lua table literal as data, never as code: nested tables of
// strings, numbers, booleans and nil with "[key] = value", "name = value"
// and positional fields, separated by ',' or ';', with comments. Anything
// else (calls, operators, variables, concatenation) is refused, so text from
// a web server can become a script table without running anything.
#pragma once
#include <lua.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace VL3D {

// Deepest nesting of tables accepted.
inline constexpr int kTableLiteralMaxDepth = 64;
// Longest text accepted, in bytes.
inline constexpr size_t kTableLiteralMaxBytes = 16u << 20;

// Pushes the table that the whole text spells (surrounding white space and
// comments allowed) and returns true; false with nothing pushed and a reason
// in *error when the text is not such a literal. Call it inside a protected
// call: building the table may raise Lua's out-of-memory error.
bool PushTableLiteral(lua_State* L, std::string_view text, std::string* error = nullptr);

}  // namespace VL3D
