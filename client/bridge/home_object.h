// One piece of a home (the home model itself or a piece of furniture in it),
// made from a goods item: the goods' "data1" text is the piece's property
// text (the goods' name, which says what kind of piece it is: a teleporter,
// an album) and its "data2" text names its model (under the program folder).
#pragma once
#include <cstdint>
#include <string>

#include "client/bridge/script_bridge.h"
#include "engine/math/quaternion.h"
#include "engine/model/instance/model.h"

namespace VL3D::Game {

inline constexpr size_t kHomeObjectPropertyMax = 31;

// Where a piece goes and the two values the home keeps with it.
struct HomeObjectRecord {
  uint32_t value = 0;
  uint32_t index = 0;  // 0 for the home model, 1..N for its objects
  Quaternion orientation;
};

class CRVHomeObject : public CVLModel {
 public:
  uint32_t GoodsId() const { return goodsId_; }
  uint32_t Value() const { return value_; }
  uint32_t Index() const { return index_; }
  const std::string& Property() const { return property_; }

  // Takes the goods' model and texts; 0 (nothing changed) when the goods has
  // no "data1" or no "data2" text. position may be null (kept as it is).
  int32_t SetUp(CRVScriptBridge& bridge, CVLResManager* manager, uint32_t goodsId,
                const HomeObjectRecord& record, const Vector3* position);

 private:
  uint32_t goodsId_ = 0;
  uint32_t value_ = 0;
  uint32_t index_ = 0;
  std::string property_;
};

// The model resource for a path: kept as it is for "http://" (in any case), a drive
// ("x:") and "wr|"/"vr|" names, else behind the program folder when asked.
// Null for a path shorter than 2 characters or a model that cannot be had.
// The caller owns one reference.
Qmx::CVLQmxModel* LoadModelByPath(CVLResManager* manager, const char* path, bool useProgramFolder);

// The rotation of a decoration's orientation; a zero or non-finite
// quaternion counts as none.
Quaternion DecorationRotation(const Quaternion& q);

}  // namespace VL3D::Game
