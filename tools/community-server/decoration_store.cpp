/*
 * Turns a saved decoration list into new home decoration bytes. A value-to-goods map is filled
 * from the owner's bag, then from the current home's main piece and its objects, which replace any
 * bag entry for the same value. The scene keeps its old goods unless its value changed and the bag
 * has the new one. A teleporter of value 0 takes kDefaultPortalGoods. Any other value that cannot
 * be found, for the teleporter or for any piece, discards the whole save.
 */
#include "tools/community-server/decoration_store.h"

#include "client/home/decoration_save.h"
#include "client/home/home_decoration.h"

namespace community_server {

using VL3D::Game::DecorationObject;
using VL3D::Game::DecorationSave;
using VL3D::Game::HomeDecoration;
using VL3D::Game::SavedPiece;

std::optional<Bytes> DecorationFromSave(const Bytes& current, const uint8_t* save, size_t size,
                                        const std::map<uint32_t, BagObject>& bag) {
  const std::optional<DecorationSave> list = VL3D::Game::ReadDecorationSave(save, size);
  if (!list) return std::nullopt;
  const HomeDecoration before = VL3D::Game::ReadHomeDecoration(current.data(), current.size());
  std::map<uint32_t, uint32_t> goodsOf;  // value -> goods id
  for (const auto& [id, object] : bag) goodsOf[id] = object.goodsId;
  goodsOf[before.homeValue] = before.homeGoodsId;
  for (const DecorationObject& object : before.objects) goodsOf[object.value] = object.goodsId;

  HomeDecoration after;
  after.sceneValue = list->environmentValue;
  after.sceneGoodsId = before.sceneGoodsId;
  // A new scene value the bag lacks is still stored, but with the old scene's goods id.
  if (list->environmentValue != before.sceneValue) {
    auto found = bag.find(list->environmentValue);
    if (found != bag.end()) after.sceneGoodsId = found->second.goodsId;
  }
  const SavedPiece& teleporter = list->teleporter;
  after.homeValue = teleporter.value;
  if (teleporter.value == 0) {
    after.homeGoodsId = kDefaultPortalGoods;
  } else if (auto found = goodsOf.find(teleporter.value); found != goodsOf.end()) {
    after.homeGoodsId = found->second;
  } else {
    return std::nullopt;
  }
  after.homePosition = teleporter.position;
  after.homeOrientation = teleporter.rotation;
  for (const SavedPiece& piece : list->pieces) {
    auto found = goodsOf.find(piece.value);
    // A single unknown piece discards the whole save, not just that piece.
    if (found == goodsOf.end()) return std::nullopt;
    after.objects.push_back({found->second, piece.position, piece.rotation, piece.value});
  }
  return VL3D::Game::WriteHomeDecoration(after);
}

}  // namespace community_server
