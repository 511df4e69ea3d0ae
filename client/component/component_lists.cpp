/*
 * Diffs the two version lists into a scratch vector and appends the records to the caller's vector
 * only after every add or update name has passed IsSafeListedName.
 */
#include "client/component/component_lists.h"

#include "engine/package/listed_names.h"
#include "engine/package/version_list.h"

namespace VL3D::Game {

bool DiffComponentLists(std::string_view serverText, std::string_view localText,
                        std::vector<ChangeRecord>* changes) {
  std::vector<ChangeRecord> diff;
  VersionListDiff(serverText, localText, diff);
  for (const ChangeRecord& change : diff) {
    // Delete records are not checked, because their names are never fetched from the server.
    if (change.action != kChangeDelete && !IsSafeListedName(change.name)) return false;
  }
  // The records are moved in only after the whole check, so a refusal leaves changes as it was.
  changes->insert(changes->end(), std::make_move_iterator(diff.begin()), std::make_move_iterator(diff.end()));
  return true;
}

}  // namespace VL3D::Game
