// A home's decoration bytes as the home server sends them: only the given
// bytes are read, a short one is not used, objects come only when all their
// bytes are there, and what was read writes back to the same fields.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/home/home_decoration.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact heap copy, so a read past the given bytes is caught.
  std::vector<uint8_t> bytes(data, data + size);
  using namespace VL3D::Game;
  const HomeDecoration read = ReadHomeDecoration(bytes.data(), bytes.size());
  Check(read.usable == (size >= kDecorationHeaderSize));
  if (!read.usable) {
    Check(read.objects.empty());
    return 0;
  }
  Check(80 + 40 * uint64_t(read.objects.size()) <= size || read.objects.empty());
  const std::vector<uint8_t> written = WriteHomeDecoration(read);
  const HomeDecoration again = ReadHomeDecoration(written.data(), written.size());
  Check(again.objects.size() == read.objects.size());
  Check(again.sceneGoodsId == read.sceneGoodsId && again.homeGoodsId == read.homeGoodsId);
  for (size_t i = 0; i < read.objects.size(); ++i) Check(again.objects[i].goodsId == read.objects[i].goodsId);
  return 0;
}
