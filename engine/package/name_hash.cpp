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

// Every byte folded and sign-extended, and that times 1025, looked up rather
// than computed: the look-ups stay off the running words' chains.
struct FoldedBytes {
  uint32_t folded[256];
  uint32_t times1025[256];
  constexpr FoldedBytes() : folded(), times1025() {
    for (int i = 0; i < 256; ++i) {
      folded[i] = Char(static_cast<char>(i));
      times1025[i] = folded[i] * 1025;
    }
  }
};
constexpr FoldedBytes kFoldedBytes;

// Hash A unrolled: with a(j) its multiplier at character j and P(k) the
// product a(0) ... a(k), the running word after n characters is
// P(n-1) x (sum of c(i) x P(i)^-1), as every a(j) is odd and so has an
// inverse modulo 2^32. The sum has no chain through a multiplication.
constexpr size_t kUnrolledLength = 512;
struct MultiplierProducts {
  uint32_t product[kUnrolledLength];  // P(k)
  uint32_t inverse[kUnrolledLength];  // P(k)^-1
  constexpr MultiplierProducts() : product(), inverse() {
    uint32_t a = 378551;
    uint32_t p = 1;
    for (size_t k = 0; k < kUnrolledLength; ++k) {
      p *= a;
      a *= 68559;
      product[k] = p;
      // Newton's step doubles the correct low bits; an odd p is its own
      // inverse to three bits.
      uint32_t x = p;
      for (int step = 0; step < 5; ++step) x *= 2 - p * x;
      inverse[k] = x;
    }
  }
};
constexpr MultiplierProducts kMultiplierProducts;

// Hash B's step given c x 1025, as (h << 10) + (h + c x 1025): the shift and
// the first addition run side by side, so the running word waits four steps
// per character instead of five. The empty asm keeps the compiler from
// folding it back into (h + c) x 1025.
void StepBScaled(HashB& b, uint32_t c1025) {
  uint32_t sum = b.h + c1025;
  asm("" : "+r"(sum));
  b.h = (b.h << 10) + sum;
  b.h ^= ShiftRightArithmetic(b.h, 6);
}

}  // namespace

// Every look-up hashes its path, so this is the engine's hottest loop: hash B
// cannot be reordered and sets the pace (four steps a character); hash A and
// C are kept off its way.
PackageNameHashes PackageHashName(std::string_view path) {
  const size_t unrolled = path.size() < kUnrolledLength ? path.size() : kUnrolledLength;
  uint32_t sumA = 0;
  HashB b;
  HashC c(path.size());
  for (size_t i = 0; i < unrolled; ++i) {
    const uint8_t byte = static_cast<uint8_t>(path[i]);
    const uint32_t folded = kFoldedBytes.folded[byte];
    sumA += folded * kMultiplierProducts.inverse[i];
    StepBScaled(b, kFoldedBytes.times1025[byte]);
    c.Step(folded);
  }
  HashA a;
  if (unrolled > 0) a.h = kMultiplierProducts.product[unrolled - 1] * sumA;
  // Paths longer than the tables go on one step at a time.
  if (unrolled < path.size()) {
    for (size_t i = 0; i < unrolled; ++i) a.a *= 68559;
    for (size_t i = unrolled; i < path.size(); ++i) {
      const uint32_t folded = Char(path[i]);
      a.Step(folded);
      b.Step(folded);
      c.Step(folded);
    }
  }
  return {a.Finish(), b.Finish(), c.Finish()};
}

}  // namespace VL3D
