// A reader of Lua text for the names it calls and the names it defines: just
// enough of the language (comments, strings, long brackets, the call forms)
// to tell which functions and methods a script expects to find.
#pragma once
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace orv_test {

struct LuaCall {
  enum Kind { kGlobal, kMethod, kField };
  Kind kind;
  std::string table;  // kField: the global the field is read from
  std::string name;
  int line;
};

struct LuaNames {
  std::vector<LuaCall> calls;
  std::set<std::string> globals;  // assigned or defined at any level
  std::set<std::string> locals;   // locals, parameters and loop names (scope ignored)
  std::set<std::string> fields;   // fields and methods defined ("A.x =", "function A:x", "{x = }")
};

namespace lua_calls_detail {

struct Token {
  std::string text;  // an identifier, a punctuation mark, or "" for a string literal
  bool word = false;
  int line = 1;
};

// The level of a long bracket opening at text[at] ("[[", "[==["), or -1.
inline int LongBracketLevel(const std::string& text, size_t at) {
  if (at >= text.size() || text[at] != '[') return -1;
  size_t i = at + 1;
  while (i < text.size() && text[i] == '=') ++i;
  return i < text.size() && text[i] == '[' ? static_cast<int>(i - at - 1) : -1;
}

// Skips a long bracket of `level` opening at `at`; returns the index after it.
inline size_t SkipLongBracket(const std::string& text, size_t at, int level, int& line) {
  const std::string close = "]" + std::string(static_cast<size_t>(level), '=') + "]";
  const size_t end = text.find(close, at);
  const size_t stop = end == std::string::npos ? text.size() : end + close.size();
  for (size_t i = at; i < stop; ++i) line += text[i] == '\n';
  return stop;
}

inline std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      const int level = LongBracketLevel(text, i + 2);
      if (level >= 0) {
        i = SkipLongBracket(text, i + 2, level, line);
      } else {
        while (i < text.size() && text[i] != '\n') ++i;
      }
    } else if (c == '"' || c == '\'') {
      const int at = line;
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        line += text[i] == '\n';
      }
      ++i;
      tokens.push_back({"", false, at});
    } else if (LongBracketLevel(text, i) >= 0) {
      const int at = line;
      i = SkipLongBracket(text, i, LongBracketLevel(text, i), line);
      tokens.push_back({"", false, at});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const size_t start = i;
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
      tokens.push_back({text.substr(start, i - start), true, line});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
      tokens.push_back({"0", false, line});
    } else {
      // "==", "~=", "<=", ">=" and ".." are kept whole so "=" means assignment.
      const std::string two = text.substr(i, 2);
      const bool pair = two == "==" || two == "~=" || two == "<=" || two == ">=" || two == "..";
      tokens.push_back({pair ? two : std::string(1, c), false, line});
      i += pair ? 2 : 1;
    }
  }
  return tokens;
}

inline bool IsKeyword(const std::string& word) {
  static const std::set<std::string> keywords = {
      "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
      "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"};
  return keywords.count(word) != 0;
}

}  // namespace lua_calls_detail

// Adds what `text` calls and defines to `names`.
inline void ReadLuaNames(const std::string& text, LuaNames& names) {
  using lua_calls_detail::IsKeyword;
  const std::vector<lua_calls_detail::Token> t = lua_calls_detail::Tokens(text);
  const auto at = [&t](size_t i) -> const std::string& {
    static const std::string none;
    return i < t.size() ? t[i].text : none;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i].word || IsKeyword(t[i].text)) {
      if (at(i) == "local" && i + 1 < t.size()) {
        // "local a, b" and "local function f".
        size_t j = i + 1;
        if (at(j) == "function") ++j;
        for (; j < t.size() && t[j].word; j += 2) {
          names.locals.insert(t[j].text);
          if (at(j + 1) != ",") break;
        }
      } else if (at(i) == "for") {
        for (size_t j = i + 1; j < t.size() && t[j].word; j += 2) {
          names.locals.insert(t[j].text);
          if (at(j + 1) != ",") break;
        }
      } else if (at(i) == "function") {
        // A name path ("A", "A.b", "A:b"), then the parameters.
        size_t j = i + 1;
        if (j < t.size() && t[j].word) {
          const bool local = i > 0 && at(i - 1) == "local";
          if (at(j + 1) != "." && at(j + 1) != ":" && !local) names.globals.insert(t[j].text);
          while (at(j + 1) == "." || at(j + 1) == ":") {
            j += 2;
            names.fields.insert(at(j));
          }
          ++j;
        }
        if (at(j) == "(") {
          for (++j; j < t.size() && at(j) != ")"; ++j)
            if (t[j].word) names.locals.insert(t[j].text);
        }
        i = j;
      }
      continue;
    }
    const std::string& before = i > 0 ? at(i - 1) : std::string();
    const std::string& next = at(i + 1);
    const bool member = before == "." || before == ":";
    if (next == "=") {
      (member || (i > 0 && (before == "{" || before == ",")) ? names.fields : names.globals)
          .insert(t[i].text);
      continue;
    }
    const bool call = next == "(" || next == "{" || (i + 1 < t.size() && !t[i + 1].word && next.empty());
    if (!call) continue;
    if (before == ":") {
      names.calls.push_back({LuaCall::kMethod, "", t[i].text, t[i].line});
    } else if (before == "." && i >= 2 && t[i - 2].word &&
               (i < 3 || (at(i - 3) != "." && at(i - 3) != ":"))) {
      names.calls.push_back({LuaCall::kField, t[i - 2].text, t[i].text, t[i].line});
    } else if (!member) {
      names.calls.push_back({LuaCall::kGlobal, "", t[i].text, t[i].line});
    }
  }
}

// The handler texts of a layout file: the text of each element inside a
// "scripts" element, with the XML entities decoded and comments left out.
inline std::vector<std::string> LayoutHandlerTexts(const std::string& xml) {
  std::vector<std::string> texts;
  size_t from = 0;
  while ((from = xml.find("<scripts>", from)) != std::string::npos) {
    const size_t end = xml.find("</scripts>", from);
    if (end == std::string::npos) break;
    size_t i = from + 9;
    while ((i = xml.find('<', i)) != std::string::npos && i < end) {
      if (xml.compare(i, 4, "<!--") == 0) {
        i = xml.find("-->", i) + 3;
        continue;
      }
      const size_t close = xml.find('>', i);
      const std::string tag = xml.substr(i + 1, close - i - 1);
      const size_t stop = xml.find("</" + tag + ">", close);
      if (stop == std::string::npos || stop > end) break;
      std::string text = xml.substr(close + 1, stop - close - 1);
      for (const auto& [entity, c] : {std::pair<const char*, const char*>{"&lt;", "<"},
                                      {"&gt;", ">"},
                                      {"&quot;", "\""},
                                      {"&apos;", "'"},
                                      {"&amp;", "&"}}) {
        for (size_t p = 0; (p = text.find(entity, p)) != std::string::npos; ++p)
          text.replace(p, std::strlen(entity), c);
      }
      texts.push_back(text);
      i = stop + tag.size() + 3;
    }
    from = end;
  }
  return texts;
}

}  // namespace orv_test
