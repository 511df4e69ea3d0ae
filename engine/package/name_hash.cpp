#include "engine/package/name_hash.h"

namespace VL3D {
namespace {

// The lower-cased byte, sign-extended to a 32-bit word. Folding sets bit 5
// without a branch: paths mix cases, and a mispredicted branch per capital
// costs more than the whole step.
constexpr uint32_t Char(char c) {
  const uint32_t word = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  const uint32_t isUpper = (word - 'A') < 26u;
  return word | (isUpper << 5);
}

constexpr uint32_t ShiftRightArithmetic(uint32_t h, int bits) {
  return static_cast<uint32_t>(static_cast<int32_t>(h) >> bits);
}

// Each hash is a running word updated per character and finished at the
// end; the steps are shared by the single hashes and the one-pass triple.
struct HashA {
  uint32_t h = 0;
  uint32_t a = 378551;
  void Step(uint32_t c) {
    h = h * a + c;
    a *= 68559;
  }
  uint32_t Finish() const { return h & 0x7FFFFFFF; }
};

struct HashB {
  uint32_t h = 0;
  void Step(uint32_t c) {
    h = (h + c) * 1025;
    h ^= ShiftRightArithmetic(h, 6);
  }
  uint32_t Finish() const {
    uint32_t f = h * 9;
    f ^= ShiftRightArithmetic(f, 11);
    f *= 32769;
    return f & 0x8765FED1;
  }
};

struct HashC {
  uint32_t h;
  explicit HashC(size_t length) : h(static_cast<uint32_t>(length)) {}
  void Step(uint32_t c) { h = (h << 4) ^ (c ^ (h >> 28)); }
  uint32_t Finish() const { return h ^ (h >> 10) ^ (h >> 20); }
};

}  // namespace

uint32_t PackageNameHashA(std::string_view path) {
  HashA hash;
  for (char c : path) hash.Step(Char(c));
  return hash.Finish();
}

uint32_t PackageNameHashB(std::string_view path) {
  HashB hash;
  for (char c : path) hash.Step(Char(c));
  return hash.Finish();
}

uint32_t PackageNameHashC(std::string_view path) {
  HashC hash(path.size());
  for (char c : path) hash.Step(Char(c));
  return hash.Finish();
}

namespace {

// Every byte folded and sign-extended, looked up rather than computed: the
// look-up stays off the running words' chains.
struct FoldedBytes {
  uint32_t folded[256];
  constexpr FoldedBytes() : folded() {
    for (int i = 0; i < 256; ++i) folded[i] = Char(static_cast<char>(i));
  }
};
constexpr FoldedBytes kFoldedBytes;

}  // namespace

PackageNameHashes PackageHashName(std::string_view path) {
  HashA a;
  HashB b;
  HashC c(path.size());
  for (char ch : path) {
    const uint8_t byte = static_cast<uint8_t>(ch);
    const uint32_t folded = kFoldedBytes.folded[byte];
    a.Step(folded);
    b.Step(folded);
    c.Step(folded);
  }
  return {a.Finish(), b.Finish(), c.Finish()};
}

}  // namespace VL3D
