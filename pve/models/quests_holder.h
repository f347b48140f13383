#pragma once
// The map progress of one signed-in character: its locations as
// "pveprogress/get/" answered them, the opened-regions mask the region
// calls bring, and the last dialogue it opened.

#include "persistence/models/pve_progress.h"

#include <optional>
#include <string>
#include <vector>

namespace Models {

class QuestsHolder {
public:
    int Account = 0;
    int Character = 0;
    std::optional<std::vector<Location>> Locations;
    // One digit per opening location by its Order; none until the region
    // answer arrives. Never sent back.
    std::optional<std::string> Mask;
    int lastDialog = 0;
    // The location whose purchase is being stored (0: none).
    int Buying = 0;
    // A map save asked for while a purchase stores its list: made once the
    // purchase settles or is undone, so it never lands after the purchase's
    // store with a list lacking the location.
    bool SaveWanted = false;

    // Bought and opening locations share the one list, so one ID counts once.
    bool HasLocation(int id) const {
        if (!Locations) return false;
        for (const auto& location : *Locations)
            if (location.ID == id) return true;
        return false;
    }
};

}  // namespace Models
