// The routing table shared by the protocol controllers: an id range and one
// handler per id in it. The logic object hands each packet to the controller
// of its range, which calls the handler of the packet's id.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace VL3D::Game {

class CRVControllerBase {
 public:
  using Handler = std::function<void(const uint8_t* packet, uint16_t length)>;

  CRVControllerBase(uint32_t lowestId, uint32_t highestId)
      : lowestId_(lowestId), highestId_(highestId), handlers_(highestId - lowestId + 1) {}
  virtual ~CRVControllerBase() = default;

  uint32_t LowestId() const { return lowestId_; }
  uint32_t HighestId() const { return highestId_; }

  // Hands the packet to the handler of its id (u16 at offset 2). Returns
  // false, doing nothing, for a packet shorter than its 4-byte header, an id
  // outside the range or an id without a handler.
  bool Dispatch(const uint8_t* packet, uint16_t length) {
    if (!packet || length < 4) return false;
    uint32_t id = uint32_t{packet[2]} | (uint32_t{packet[3]} << 8);
    if (id < lowestId_ || id > highestId_) return false;
    const Handler& handler = handlers_[id - lowestId_];
    if (!handler) return false;
    handler(packet, length);
    return true;
  }

 protected:
  void SetHandler(uint32_t id, Handler handler) {
    if (id >= lowestId_ && id <= highestId_) handlers_[id - lowestId_] = std::move(handler);
  }

 private:
  uint32_t lowestId_;
  uint32_t highestId_;
  std::vector<Handler> handlers_;
};

}  // namespace VL3D::Game
