#pragma once
// Game data for the lobby widgets' tests: the sample classes and levels,
// a handful of item types and slots, a gift table and the captions the
// widgets read, and an image cache that holds every icon already.

#include <functional>
#include <memory>

namespace Models {
class DefinitionsHolder;
class SkillInfo;
}

namespace WidgetData {

// Item types by ID.
enum Item : int {
    Sword = 1,      // weapon, tier 7, slot 1, level 1
    Chest = 2,      // chest, tier 3
    Plain = 3,      // tier 0
    TopTier = 4,    // tier 12
    PastTier = 5,   // tier 13
    Potion = 6,     // battle consumable, slot 101
    Ring = 7,       // ring, tier 2, slots 3 and 4
    Helmet = 8,     // helmet, slot 2, level 15
    Staff = 9,      // staff, a kind the warrior may not use, slot 1
    Mixed = 10,     // ring slots and a battle slot
    Trinket = 11,   // 11 to 15: non-battle items (slot 200)
};
// Gift rewards by ID: 500 gold, one sword.
constexpr int GoldGift = 111;
constexpr int SwordGift = 112;

std::shared_ptr<Models::DefinitionsHolder> Make();
// A skill the character has learnt, at its level and slot (0: not worn).
std::shared_ptr<Models::SkillInfo> Learnt(int skill, int level, int slot);
// The document, and an image cache whose sprites are the icon names.
void Register();

}  // namespace WidgetData

#include "tests/support/shell_fixture.h"

namespace Managers {
class Lobby;
}

// A client shell on the widgets' game data, with a client to send through.
class WidgetShellTest : public ShellFixture {
protected:
    void SetUp() override;
    // Loads the widget data with what `add` puts in, and selects character 7,
    // a level-20 knight.
    void LoadWithKnight(const std::function<void(Models::DefinitionsHolder&)>& add);
    Managers::Lobby* lobby = nullptr;
};
