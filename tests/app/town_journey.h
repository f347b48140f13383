#pragma once
// The way a new player reaches the town in the journeys: a guest's
// character of the first class, past the tutorial's first chapter, with a
// pause between the two visits for the database to be set as a test needs.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/ui/driver.h"
#include "tests/support/database_fixture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace TownSteps {

inline std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

// The first column of the named character's row found by sql (-1 without one).
inline std::int64_t StoredNumber(const std::string& sql, const std::string& character) {
    auto db = TestDb::GameServerDatabase();
    std::int64_t value = -1;
    if (db)
        db->Execute(sql, {Db::Value{character}},
                    [&](const Db::Row& row) { value = std::stoll(Db::ToText(row.At(0))); });
    return value;
}

// Lobby widgets and windows may share their root's name in the widgets
// container: the part under the root of that name that is active.
inline Scene::Node* WidgetPart(std::string_view root, std::string_view part) {
    auto* widgets = UI::Driver::Find("AppController/Canvas/Widgets");
    for (std::size_t i = 0; widgets && i < widgets->ChildCount(); ++i)
        if (widgets->Child(i)->Name() == root)
            if (auto* node = widgets->Child(i)->Find(part); node && node->ActiveInHierarchy()) return node;
    return nullptr;
}

inline std::int64_t StoredGold(const std::string& character) {
    return StoredNumber("SELECT gold FROM character_character WHERE name = ?", character);
}
inline std::int64_t StoredCrystals(const std::string& character) {
    return StoredNumber("SELECT crystal FROM character_character WHERE name = ?", character);
}

}  // namespace TownSteps

class TownJourney : public Journey {
protected:
    // A new character named from prefix, its first tutorial chapter played;
    // the client stopped.
    void CreateCharacter(const char* prefix) { CreateGuestCharacter(prefix, name); }
    // The client again, signed in, with the character in its town.
    void EnterTheTown() { EnterTown(); }
    std::string name;
};
