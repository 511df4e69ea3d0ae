// What lies under the mouse: hit records (kind, object, attachment part),
// the growable array that collects the candidates of one pick, and the flat
// colours that tell the candidates apart in the pick buffer.
#pragma once
#include <cstdint>
#include <memory>

namespace VL3D {
class CVLModel;
}

namespace VL3D::Game {

enum PickKind : uint32_t { kPickNone = 0, kPickAvatar = 1, kPickHomeObject = 3 };

// The attachment part of a hit record that names none.
inline constexpr uint32_t kNoPart = 0xFFFFFFFFu;

struct HitRecord {
  uint32_t kind = kPickNone;
  CVLModel* object = nullptr;
  uint32_t part = kNoPart;
};

// Candidate i is drawn in 0xFFFF0004 + 4 i; the colour's low 16 bits give
// the index back. Past 16,382 the sum would run into the upper half, so
// only the first 16,383 candidates can ever be told apart.
inline constexpr uint32_t kMaxPickCandidates = 16383;
inline constexpr uint32_t PickColour(uint32_t index) {
  return 0xFFFF0004u + 4u * index;
}
// -1 for the cleared buffer (colour 0) and for any colour no candidate has.
inline constexpr int32_t PickIndex(uint32_t colour) {
  return static_cast<int32_t>((colour & 0xFFFFu) / 4u) - 1;
}

// Records in zeroed storage that doubles as it grows, up to 65,535. A reset
// keeps the storage unless it grew past the initial capacity.
class HitRecordArray {
 public:
  static constexpr uint32_t kMaxCapacity = 65535;

  explicit HitRecordArray(uint32_t initialCapacity = 8);

  // False when the array cannot grow (at 65,535 or out of memory).
  bool Append(uint32_t kind, CVLModel* object, uint32_t part);
  void Reset();
  // Drops every record of the object, keeping the others in order; an
  // object going away must leave no record behind for the next draw.
  void Forget(const CVLModel* object);

  uint32_t Count() const { return count_; }
  uint32_t Capacity() const { return capacity_; }
  const HitRecord& operator[](uint32_t i) const { return records_[i]; }

 private:
  bool Grow(uint32_t wanted);
  bool Replace(uint32_t capacity);

  std::unique_ptr<HitRecord[]> records_;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t initialCapacity_;
};

}  // namespace VL3D::Game
