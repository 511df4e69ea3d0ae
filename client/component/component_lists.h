// The comparison of a component's version list on the server with the
// installed one. Names come from the server: every name to fetch becomes a
// URL path below the component's folder there, so none may leave it.
#pragma once
#include <string_view>
#include <vector>

#include "engine/package/change_record.h"

namespace VL3D::Game {

// Appends add and update records for the server's entries, then delete
// records for installed entries the server no longer lists. False (and no
// records) when a name to add or update would leave the component's folder.
bool DiffComponentLists(std::string_view serverText, std::string_view localText,
                        std::vector<ChangeRecord>* changes);

}  // namespace VL3D::Game
