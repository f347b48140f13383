#pragma once
// The way a new player reaches the town in the journeys: a guest's
// character of the first class, past the tutorial's first chapter, with a
// pause between the two visits for the database to be set as a test needs.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/random/random.h"
#include "tests/support/database_fixture.h"

#include <cstdint>
#include <string>

namespace TownSteps {

constexpr const char* Popup = "AppController/Canvas/System/Popup";
constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";
constexpr const char* Selection = "Creation/CharSelection";

inline std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

inline std::string FreshName(const char* prefix) {
    std::string name = prefix;
    for (int i = 0; i < 5; ++i) name += static_cast<char>('a' + Random::Shared().Range(0, 26));
    return name;
}

// The first column of the named character's row found by sql (-1 without one).
inline std::int64_t StoredNumber(const std::string& sql, const std::string& character) {
    auto db = TestDb::GameServerDatabase();
    std::int64_t value = -1;
    if (db)
        db->Execute(sql, {Db::Value{character}},
                    [&](const Db::Row& row) { value = std::stoll(Db::ToText(row.At(0))); });
    return value;
}

inline std::int64_t StoredGold(const std::string& character) {
    return StoredNumber("SELECT gold FROM character_character WHERE name = ?", character);
}

}  // namespace TownSteps

class TownJourney : public Journey {
protected:
    // A new character named from prefix, its first tutorial chapter played;
    // the client stopped.
    void CreateCharacter(const char* prefix) {
        using namespace TownSteps;
        StartClient();
        ASSERT_TRUE(Tap(At(Popup, "Yes")));
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(WaitFor(Creation));
        ASSERT_TRUE(Tap(At(Creation, "Classes/Class1")));
        name = FreshName(prefix);
        ASSERT_TRUE(Type(At(Creation, "InputField"), name));
        ASSERT_TRUE(Tap(At(Creation, "Create")));
        ASSERT_TRUE(Tap("AppController/Canvas/Overlay/Video/ButtonClose"));
        StopClient();
        GrantStatistic(name, "G1", 8);
    }
    // The client again, signed in, with the character in its town.
    void EnterTheTown() {
        using namespace TownSteps;
        StartClient();
        CardHintFollowed();
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(Tap(At(Selection, "Play")));
        ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    }
    std::string name;
};
