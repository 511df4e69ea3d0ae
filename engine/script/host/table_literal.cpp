/*
 * Builds a Lua table on the stack from the text of a table constructor, without compiling or
 * running any code. LiteralReader keeps one cursor, at_, into the text and descends from ReadWhole
 * through ReadTable and ReadField to ReadAssigned or ReadValue, which hands off to ReadNumber,
 * ReadQuoted or SkipLongBracket. SkipBlank runs between tokens and drops blanks and comments. Each
 * step pushes what it reads and advances the cursor. Only ReadWhole restores the stack after a
 * failure, so a caller sees either one new table or nothing added.
 */
#include "engine/script/host/table_literal.h"

#include <cmath>
#include <cstdlib>

namespace VL3D {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNamePart(char c) {
  return IsNameStart(c) || IsDigit(c);
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class LiteralReader {
 public:
  LiteralReader(lua_State* L, std::string_view text) : L_(L), text_(text) {}

  // The whole text must be one table, with only blanks and comments around it. On success the new
  // table is the one value left above base. On any failure the stack goes back to base, so no
  // partly built tables remain.
  bool ReadWhole() {
    if (text_.size() > kTableLiteralMaxBytes) return Fail("text too long");
    if (!SkipBlank()) return false;
    if (Peek() != '{') return Fail("not a table");
    int base = lua_gettop(L_);
    if (!ReadTable(1)) {
      lua_settop(L_, base);
      return false;
    }
    if (!SkipBlank() || at_ != text_.size()) {
      lua_settop(L_, base);
      return Fail("text after the table");
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  char Peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  bool AtEnd() const { return at_ >= text_.size(); }

  // Only the first reason is kept, so the offset names the place where reading first went wrong.
  // For example, "{1 2}" fails with "expected ',' or '}' at byte 3".
  bool Fail(const char* reason) {
    if (error_.empty()) error_ = std::string(reason) + " at byte " + std::to_string(at_);
    return false;
  }

  // The level of a long bracket "[==[" at the reader (-1 when none).
  int LongBracketLevel() const {
    if (Peek() != '[') return -1;
    size_t i = 1;
    while (Peek(i) == '=') ++i;
    return Peek(i) == '[' ? static_cast<int>(i - 1) : -1;
  }

  // Skips a long bracket of the given level; the body is kept when wanted.
  bool SkipLongBracket(int level, std::string* body) {
    // Steps past the opening bracket, which is level + 2 bytes; at level 2 that is the four bytes
    // of "[==[".
    at_ += static_cast<size_t>(level) + 2;
    if (body != nullptr) {
      // A newline right after the opening bracket is not part of the text.
      if (Peek() == '\r' || Peek() == '\n') {
        char first = Peek();
        ++at_;
        // A newline pair, "\r\n" or "\n\r", counts as a single newline, but two equal newlines
        // count as two.
        if ((Peek() == '\r' || Peek() == '\n') && Peek() != first) ++at_;
      }
    }
    while (!AtEnd()) {
      if (Peek() == ']') {
        size_t i = 1;
        while (Peek(i) == '=') ++i;
        // A closing bracket of another level, such as "]=]" inside a level-2 string, does not end
        // the text and is kept byte by byte.
        if (Peek(i) == ']' && static_cast<int>(i - 1) == level) {
          at_ += i + 1;
          return true;
        }
      }
      if (body != nullptr) body->push_back(Peek());
      ++at_;
    }
    return Fail("unfinished long bracket");
  }

  bool SkipBlank() {
    while (!AtEnd()) {
      if (IsSpace(Peek())) {
        ++at_;
      } else if (Peek() == '-' && Peek(1) == '-') {
        // A "--" that is followed by a long bracket opens a block comment. Otherwise the comment
        // runs to the end of the line.
        at_ += 2;
        int level = LongBracketLevel();
        if (level >= 0) {
          if (!SkipLongBracket(level, nullptr)) return false;
        } else {
          while (!AtEnd() && Peek() != '\n' && Peek() != '\r') ++at_;
        }
      } else {
        break;
      }
    }
    return true;
  }

  bool ReadTable(int depth) {
    // The outermost table is depth 1, and ReadValue adds one for each nested '{'.
    if (depth > kTableLiteralMaxDepth) return Fail("tables nested too deeply");
    if (!lua_checkstack(L_, 4)) return Fail("stack full");
    ++at_;  // '{'
    lua_newtable(L_);
    int table = lua_gettop(L_);
    // Positional items are numbered apart from explicit keys, so "{[1]=5, 7}" stores 5 at index 1
    // and then overwrites it with 7.
    lua_Integer position = 0;
    for (;;) {
      if (!SkipBlank()) return false;
      if (Peek() == '}') {
        ++at_;
        return true;
      }
      if (!ReadField(table, depth, position)) return false;
      if (!SkipBlank()) return false;
      if (Peek() == ',' || Peek() == ';') {
        ++at_;
      } else if (Peek() != '}') {
        return Fail("expected ',' or '}'");
      }
    }
  }

  bool ReadField(int table, int depth, lua_Integer& position) {
    // A '[' that does not open a long bracket starts a "[key]=" field. Its key may be any value
    // that ReadValue reads, a table included.
    if (Peek() == '[' && LongBracketLevel() < 0) {
      ++at_;
      if (!SkipBlank() || !ReadValue(depth)) return false;
      if (!SkipBlank() || Peek() != ']') return Fail("expected ']'");
      ++at_;
      if (!SkipBlank() || Peek() != '=') return Fail("expected '='");
      ++at_;
      return ReadAssigned(table, depth);
    }
    if (IsNameStart(Peek())) {
      size_t start = at_;
      size_t end = start;
      while (end < text_.size() && IsNamePart(text_[end])) ++end;
      size_t after = end;
      while (after < text_.size() && IsSpace(text_[after])) ++after;
      std::string_view name = text_.substr(start, end - start);
      bool keyword = name == "true" || name == "false" || name == "nil";
      // A name is a key only when '=' follows and '==' does not. Otherwise the name falls through
      // to ReadValue, which accepts only true, false and nil, so "{a==1}" fails with "a name is
      // not a value".
      if (!keyword && after < text_.size() && text_[after] == '=' &&
          (after + 1 >= text_.size() || text_[after + 1] != '=')) {
        lua_pushlstring(L_, name.data(), name.size());
        at_ = after + 1;
        return ReadAssigned(table, depth);
      }
    }
    if (!ReadValue(depth)) return false;
    lua_rawseti(L_, table, static_cast<int>(++position));
    // The store comes before this check, so the last index ever stored is 0x7fffffff, the largest
    // int that lua_rawseti takes.
    if (position >= 0x7fffffff) return Fail("too many items");
    return true;
  }

  // The key is on the stack; reads the value and stores the pair.
  bool ReadAssigned(int table, int depth) {
    // A raw set raises a Lua error for a nil or NaN key. Checking first turns that into a reported
    // failure instead.
    if (lua_isnil(L_, -1)) return Fail("nil key");
    if (lua_type(L_, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(L_, -1))) return Fail("NaN key");
    if (!SkipBlank() || !ReadValue(depth)) return false;
    lua_rawset(L_, table);
    return true;
  }

  bool ReadValue(int depth) {
    if (!lua_checkstack(L_, 2)) return Fail("stack full");
    char c = Peek();
    if (c == '{') return ReadTable(depth + 1);
    if (c == '"' || c == '\'') return ReadQuoted(c);
    if (LongBracketLevel() >= 0) {
      std::string body;
      if (!SkipLongBracket(LongBracketLevel(), &body)) return false;
      lua_pushlstring(L_, body.data(), body.size());
      return true;
    }
    // A unary minus applies only to a number, and blanks or comments may stand between them: "- 5"
    // reads as -5, while "-{}" fails.
    if (c == '-') {
      ++at_;
      if (!SkipBlank()) return false;
      if (!ReadNumber()) return false;
      lua_pushnumber(L_, -lua_tonumber(L_, -1));
      lua_remove(L_, -2);
      return true;
    }
    if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) return ReadNumber();
    if (IsNameStart(c)) {
      size_t end = at_;
      while (end < text_.size() && IsNamePart(text_[end])) ++end;
      std::string_view word = text_.substr(at_, end - at_);
      if (word == "true" || word == "false") {
        lua_pushboolean(L_, word == "true");
      } else if (word == "nil") {
        lua_pushnil(L_);
      } else {
        return Fail("a name is not a value");
      }
      at_ = end;
      return true;
    }
    return Fail("unexpected character");
  }

  bool ReadNumber() {
    if (!IsDigit(Peek()) && !(Peek() == '.' && IsDigit(Peek(1)))) return Fail("expected a number");
    size_t start = at_;
    // The scan takes every name character and '.', so "12abc" becomes one numeral and fails rather
    // than being split in two. A hex numeral is summed digit by digit, with no fraction or
    // exponent: "0x1F" gives 1*16+15 = 31.
    bool hex = Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X');
    while (!AtEnd()) {
      char c = Peek();
      // The exponent sign is taken only in decimal, because in hex 'e' is a digit. So "0x1e+1"
      // stops before the '+'.
      if (!hex && (c == 'e' || c == 'E') && (Peek(1) == '+' || Peek(1) == '-')) {
        at_ += 2;
      } else if (IsNamePart(c) || c == '.') {
        ++at_;
      } else {
        break;
      }
    }
    std::string numeral(text_.substr(start, at_ - start));
    double value = 0;
    if (hex) {
      if (numeral.size() < 3) return Fail("malformed number");
      for (size_t i = 2; i < numeral.size(); ++i) {
        int digit = HexValue(numeral[i]);
        if (digit < 0) return Fail("malformed number");
        value = value * 16 + digit;
      }
    } else {
      char* end = nullptr;
      value = std::strtod(numeral.c_str(), &end);
      // strtod must consume the whole numeral, so "1.2.3" fails.
      if (end != numeral.c_str() + numeral.size()) return Fail("malformed number");
    }
    lua_pushnumber(L_, value);
    return true;
  }

  bool ReadQuoted(char quote) {
    ++at_;
    std::string text;
    for (;;) {
      if (AtEnd()) return Fail("unfinished string");
      char c = Peek();
      if (c == quote) {
        ++at_;
        break;
      }
      // A raw line break inside quotes fails. A backslash followed by a line break is kept as one
      // '\n', and a "\r\n" pair is still read as one.
      if (c == '\n' || c == '\r') return Fail("unfinished string");
      ++at_;
      if (c != '\\') {
        text.push_back(c);
        continue;
      }
      if (AtEnd()) return Fail("unfinished string");
      char e = Peek();
      ++at_;
      switch (e) {
        case 'a':
          text.push_back('\a');
          break;
        case 'b':
          text.push_back('\b');
          break;
        case 'f':
          text.push_back('\f');
          break;
        case 'n':
          text.push_back('\n');
          break;
        case 'r':
          text.push_back('\r');
          break;
        case 't':
          text.push_back('\t');
          break;
        case 'v':
          text.push_back('\v');
          break;
        case '\n':
        case '\r': {
          text.push_back('\n');
          if ((Peek() == '\n' || Peek() == '\r') && Peek() != e) ++at_;
          break;
        }
        default:
          if (IsDigit(e)) {
            int value = e - '0';
            // A decimal escape takes at most three digits. "\12" gives byte 12, "\1234" gives byte
            // 123 followed by the text '4', and "\256" fails.
            for (int i = 0; i < 2 && IsDigit(Peek()); ++i) value = value * 10 + (text_[at_++] - '0');
            if (value > 255) return Fail("escape too large");
            text.push_back(static_cast<char>(value));
          } else {
            text.push_back(e);  // \\, \", \' and any other character stand for themselves
          }
      }
    }
    lua_pushlstring(L_, text.data(), text.size());
    return true;
  }

  lua_State* L_;
  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

// error is written only when reading fails and is left untouched on success.
bool PushTableLiteral(lua_State* L, std::string_view text, std::string* error) {
  LiteralReader reader(L, text);
  if (reader.ReadWhole()) return true;
  if (error != nullptr) *error = reader.error();
  return false;
}

}  // namespace VL3D
