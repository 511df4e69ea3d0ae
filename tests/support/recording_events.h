// An IScriptEvents that records every created event and every raise with its
// arguments rendered as text ("b:1", "d:-5", "u:7", "s:text", "f:0.5").
#pragma once
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/script/host/script_events.h"

namespace orv_test {

struct RaisedEvent {
  std::string name;
  std::vector<std::string> args;
};

class RecordingEvents : public VL3D::IScriptEvents {
 public:
  std::set<std::string> created;
  std::vector<RaisedEvent> raised;

  void CreateEventTable(const char* name) override { created.insert(name); }

  void RaiseEventV(const char* name, const char* format, va_list args) override {
    RaisedEvent e{name ? name : "", {}};
    for (const char* p = format; p && *p; ++p) {
      if (*p != '%') continue;
      char letter = *++p;
      if (letter == '\0') break;
      char buf[64];
      switch (letter) {
        case 'b': e.args.push_back(std::string("b:") + (va_arg(args, int) ? "1" : "0")); break;
        case 'd': std::snprintf(buf, sizeof buf, "d:%d", va_arg(args, int)); e.args.push_back(buf); break;
        case 'u': std::snprintf(buf, sizeof buf, "u:%u", va_arg(args, unsigned)); e.args.push_back(buf); break;
        case 'f': std::snprintf(buf, sizeof buf, "f:%g", va_arg(args, double)); e.args.push_back(buf); break;
        case 's': {
          const char* s = va_arg(args, const char*);
          e.args.push_back(std::string("s:") + (s ? s : ""));
          break;
        }
        default: break;
      }
    }
    raised.push_back(std::move(e));
  }

  // The names of the raised events, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : raised) out.push_back(e.name);
    return out;
  }
  // How many times the event was raised.
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : raised) n += e.name == name;
    return n;
  }
};

// "Name d:1 s:text" for each raised event, in order.
inline std::vector<std::string> EventLines(const RecordingEvents& events) {
  std::vector<std::string> lines;
  for (const auto& e : events.raised) {
    std::string line = e.name;
    for (const auto& a : e.args) line += " " + a;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace orv_test
