#pragma once
// The map progress of one signed-in character, as "pveprogress/get/"
// answered it.

#include "persistence/models/pve_progress.h"

#include <optional>
#include <vector>

namespace Models {

class QuestsHolder {
public:
    int Account = 0;
    int Character = 0;
    std::optional<std::vector<Location>> Locations;
    // The dialogue the character opened last (its game-data ID); 0 for none.
    int lastDialog = 0;
};

}  // namespace Models
