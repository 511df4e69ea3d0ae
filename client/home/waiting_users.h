// Users in the home who have no avatar yet: the scene shows at most
// kMaxShownUsers other users, and the rest wait here, in the order they
// came, with what the home server last said about them. When a shown user
// leaves, the first waiting one takes the place. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/home/home_types.h"

namespace VL3D::Game {

// Other users' avatars in one home. Each is a skinned model with a label,
// a physics character and its share of every frame's picking and drawing; a
// home's floor holds about this many standing side by side, and the frame
// on a software renderer stays interactive with that many walking about.
inline constexpr size_t kMaxShownUsers = 100;
// Users a home may list at all, shown or waiting (a record each): a server
// that announces more is not followed further.
inline constexpr size_t kMaxListedUsers = 65536;

// The label texts the scripts gave a user (SetUserDispInfoInHome): the
// name and the line under it; an empty text leaves the one before.
// Each text is kept to this many bytes (whole characters): a script's text
// leaves its memory-capped state here, for as many users as wait.
inline constexpr size_t kMaxDisplayTextBytes = 1024;

struct DisplayTexts {
  std::string first;
  std::string second;
};

// A waiting user as the scene takes them up: the record and the label
// texts set while they waited.
struct WaitingUser {
  AvatarSetUp record;
  DisplayTexts display;
};

class WaitingUsers {
 public:
  // False when the user waits already.
  bool Add(const AvatarSetUp& record);
  bool Contains(uint32_t userId) const { return users_.count(userId) != 0; }
  // The record to change as news about the user comes; null when not waiting.
  AvatarSetUp* Find(uint32_t userId);
  bool Remove(uint32_t userId);
  // Keeps label texts for the avatar the user gets later; false when the
  // user does not wait.
  bool SetDisplay(uint32_t userId, const char* first, const char* second);
  // The user who has waited longest, taken out of the list.
  std::optional<WaitingUser> TakeFirst();
  void Clear();
  size_t Size() const { return users_.size(); }
  void AppendIds(std::vector<uint32_t>& ids) const;
  template <class Fn>
  void ForEach(Fn fn) {
    for (auto& [id, entry] : users_) fn(entry.record);
  }

 private:
  struct Entry {
    AvatarSetUp record;
    uint64_t arrival = 0;
    DisplayTexts display;
  };
  std::unordered_map<uint32_t, Entry> users_;
  std::map<uint64_t, uint32_t> order_;  // arrival -> user id
  uint64_t nextArrival_ = 0;
};

}  // namespace VL3D::Game
