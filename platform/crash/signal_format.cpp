/*
 * Formats into a fixed buffer through a Writer that drops characters once only the terminator's
 * byte is left, so output is truncated, never overflowed. Each conversion takes the next 64-bit
 * argument, or 0 once they run out. PutNumber builds the digits backwards in a local array and
 * emits them after any sign and padding.
 */
#include "platform/crash/signal_format.h"

namespace platform::crash {
namespace {

struct Writer {
  char* out;
  size_t size;
  size_t used = 0;
  void Put(char c) {
    // used stays below size, which leaves one byte for the terminator SignalSafeFormat writes.
    if (used + 1 < size) out[used++] = c;
  }
};

void PutNumber(Writer& w, uint64_t value, unsigned base, bool upper, int width, bool negative) {
  char digits[24];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = set[value % base];
    value /= base;
  } while (value != 0);
  if (negative) w.Put('-');
  // Padding comes after the sign and counts digits only: -5 with width 4 gives -0005.
  for (int pad = n; pad < width; ++pad) w.Put('0');
  while (n > 0) w.Put(digits[--n]);
}

}  // namespace

size_t SignalSafeFormat(char* out, size_t size, const char* format, const uint64_t* args, size_t argCount) {
  if (out == nullptr || size == 0) return 0;
  Writer w{out, size};
  size_t next = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      w.Put(*p);
      continue;
    }
    ++p;
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    // A format that ends in % or in a width ends the output.
    if (*p == '\0') break;
    if (*p == '%') {
      w.Put('%');
      continue;
    }
    // Unknown conversions still consume an argument.
    uint64_t arg = next < argCount ? args[next++] : 0;
    switch (*p) {
      case 'd': {
        int64_t v = static_cast<int64_t>(arg);
        PutNumber(w, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), 10, false, width,
                  v < 0);
        break;
      }
      case 'u':
        PutNumber(w, arg, 10, false, width, false);
        break;
      case 'x':
        PutNumber(w, arg, 16, false, width, false);
        break;
      case 'X':
        PutNumber(w, arg, 16, true, width, false);
        break;
      case 's':
        // A null pointer prints nothing.
        for (const char* s = reinterpret_cast<const char*>(arg); s && *s; ++s) w.Put(*s);
        break;
      default:
        break;
    }
  }
  out[w.used] = '\0';
  return w.used;
}

}  // namespace platform::crash
