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

    REFLECT(Quest, "Models.Quest", FIELD(ID), FIELD(Difficulty), FIELD(AvailableTime), FIELD(Generated))
};

class LocationSlot {
public:
    int ID = 0;
    std::shared_ptr<Quest> CurrentQuest;

    REFLECT(LocationSlot, "Models.LocationSlot", FIELD(ID), FIELD(CurrentQuest))
};

// A bought location has no slots. Its assigned list is empty rather than
// null: the framework's list type is never a nullable value.
class Location {
public:
    int ID = 0;
    std::shared_ptr<LocationSlot> Slot1, Slot2, Slot3;
    std::vector<int> AssignedQuests;
    std::shared_ptr<Quest> CurrentDaily;

    REFLECT(Location, "Models.Location", FIELD(ID), FIELD(Slot1), FIELD(Slot2), FIELD(Slot3), FIELD(AssignedQuests),
            FIELD(CurrentDaily))
};

class QuestsResponse {
public:
    int ID = 0;
    std::optional<std::vector<Location>> Locations;
    std::optional<std::string> Mask;

    REFLECT(QuestsResponse, "Models.QuestsResponse", PROPERTY(ID), PROPERTY(Locations), PROPERTY(Mask))
};

}  // namespace Models
