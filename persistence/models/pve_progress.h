#pragma once
// Map progress as "pveprogress/get/" and "pveprogress/set/" carry it.

#include "platform/reflect/reflect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Models {

class Quest {
public:
    int ID = 0;
    int Difficulty = 0;
    int AvailableTime = 0;
    bool Generated = false;

    REFLECT(Quest, "Models.Quest", PROPERTY(ID), PROPERTY(Difficulty), PROPERTY(AvailableTime), PROPERTY(Generated))
};

class LocationSlot {
public:
    int ID = 0;
    std::shared_ptr<Quest> CurrentQuest;

    REFLECT(LocationSlot, "Models.LocationSlot", PROPERTY(ID), PROPERTY(CurrentQuest))
};

class Location {
public:
    int ID = 0;
    LocationSlot Slot1, Slot2, Slot3;
    std::vector<int> AssignedQuests;
    std::shared_ptr<Quest> CurrentDaily;

    REFLECT(Location, "Models.Location", PROPERTY(ID), PROPERTY(Slot1), PROPERTY(Slot2), PROPERTY(Slot3),
            PROPERTY(AssignedQuests), PROPERTY(CurrentDaily))
};

class QuestsResponse {
public:
    int ID = 0;
    std::optional<std::vector<Location>> Locations;
    std::optional<std::string> Mask;

    REFLECT(QuestsResponse, "Models.QuestsResponse", PROPERTY(ID), PROPERTY(Locations), PROPERTY(Mask))
};

}  // namespace Models
