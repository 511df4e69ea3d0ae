/*
 * Keeps users without an avatar in two structures that Add, Remove and TakeFirst keep in step: a
 * hash map by user id holding each record, its arrival number and its label texts, and an ordered
 * map from arrival number to user id, so the user who has waited longest is always that map's
 * first entry.
 */
#include "client/home/waiting_users.h"

#include <string_view>

#include "platform/text/codepage.h"

namespace VL3D::Game {

bool WaitingUsers::Add(const AvatarSetUp& record) {
  if (users_.count(record.userId) != 0) return false;
  // The counter only grows, so arrival numbers never repeat and the ordered map's key order is the
  // order of the Add calls.
  const uint64_t arrival = nextArrival_++;
  users_.emplace(record.userId, Entry{record, arrival, {}});
  order_.emplace(arrival, record.userId);
  return true;
}

AvatarSetUp* WaitingUsers::Find(uint32_t userId) {
  auto found = users_.find(userId);
  return found == users_.end() ? nullptr : &found->second.record;
}

bool WaitingUsers::Remove(uint32_t userId) {
  auto found = users_.find(userId);
  if (found == users_.end()) return false;
  order_.erase(found->second.arrival);
  users_.erase(found);
  return true;
}

bool WaitingUsers::SetDisplay(uint32_t userId, const char* first, const char* second) {
  auto found = users_.find(userId);
  if (found == users_.end()) return false;
  DisplayTexts& display = found->second.display;
  const auto keep = [](std::string& kept, const char* text) {
    if (text == nullptr || *text == '\0') return;
    const std::string_view whole(text);
    kept.assign(whole.substr(0, platform::text::GbkPrefixLength(whole, kMaxDisplayTextBytes)));
  };
  keep(display.first, first);
  keep(display.second, second);
  return true;
}

std::optional<WaitingUser> WaitingUsers::TakeFirst() {
  if (order_.empty()) return std::nullopt;
  const uint32_t userId = order_.begin()->second;
  order_.erase(order_.begin());
  auto found = users_.find(userId);
  // The label texts are moved out rather than copied, since the entry is erased on the next line.
  WaitingUser user{found->second.record, std::move(found->second.display)};
  users_.erase(found);
  return user;
}

void WaitingUsers::Clear() {
  users_.clear();
  order_.clear();
}

void WaitingUsers::AppendIds(std::vector<uint32_t>& ids) const {
  for (const auto& [arrival, id] : order_) ids.push_back(id);
}

}  // namespace VL3D::Game
