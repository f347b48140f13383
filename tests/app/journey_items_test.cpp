// A player's equipment through the real client against the real server over
// TCP: the character screen's places, the backpack, the item card and the
// comparison; only taps and frames.

#include "tests/app/town_journey.h"

#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace TownSteps;

constexpr const char* Widgets = "AppController/Canvas/Widgets";
constexpr const char* Equipment = "AppController/Canvas/Widgets/Equipment";
constexpr const char* Backpack = "AppController/Canvas/Overlay/Backpack";
constexpr const char* Card = "AppController/Canvas/Overlay/Property";
constexpr const char* Compare = "AppController/Canvas/Overlay/Replace";
// Two swords of the right hand: the second is the stronger.
constexpr int FirstSword = 1102;
constexpr int SecondSword = 1104;
// A shield enchanted to 3, whose type sets no sale price: 100 at 3 is 109.
constexpr int Shield = 1202;
constexpr int ShieldPrice = 109;
constexpr int TierOf(int prototype) { return prototype == SecondSword ? 2 : 1; }

void Seed(const std::string& sql, const std::vector<Db::Value>& values) {
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(db) << why;
    ASSERT_TRUE(db->Execute(sql, values).Ok) << sql;
}

std::int64_t StoredPower(const std::string& who) {
    return StoredNumber("SELECT power FROM character_character WHERE name = ?", who);
}

// Where the named character keeps an item of the type: its slot, -1 when
// it has none.
std::int64_t StoredSlot(const std::string& who, int prototype) {
    return StoredNumber(fmt::format("SELECT COALESCE(MAX(i.slot), -1) FROM item_item i JOIN character_character c ON "
                                    "c.id = i.character_id WHERE c.name = ? AND i.prototype_id = {}",
                                    prototype),
                        who);
}

class ItemsJourney : public TownJourney {
protected:
    // A knight of level 5 past the tutorial's chests step, with gold,
    // crystals, the two swords and the shield in the bag, back in its town.
    void ReachTheTown() {
        CreateCharacter("Items");
        if (HasFatalFailure()) return;
        GrantStatistic(name, "totalChestsOpened", 1);
        Seed("UPDATE character_character SET gold = 20000, crystal = 500, experience = 2500 WHERE name = ?",
             {Db::Value{name}});
        Seed("DELETE FROM item_item WHERE character_id IN (SELECT id FROM character_character WHERE name = ?)",
             {Db::Value{name}});
        for (int prototype : {FirstSword, SecondSword})
            Seed("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                 "SELECT id, player_id, ?, 1, 0, 0 FROM character_character WHERE name = ?",
                 {Db::Value{std::int64_t{prototype}}, Db::Value{name}});
        Seed("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
             "SELECT id, player_id, ?, 1, 0, 3 FROM character_character WHERE name = ?",
             {Db::Value{std::int64_t{Shield}}, Db::Value{name}});
        // The server keeps signed-in accounts in memory: the seed reaches it through a restart.
        EXPECT_EQ(server.Stop(), 0);
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
        EnterTheTown();
    }
    // The character screen's equipment tab, from the lobby's card.
    void OpenEquipment() {
        ASSERT_TRUE(Tap(At(Widgets, "Character/CharacterButton")));
        ASSERT_TRUE(Tap(At(Widgets, "Tabs/EquipmentButton")));
        ASSERT_TRUE(WaitFor(At(Equipment, "PlacesContainer/Place1")));
    }
    static std::string Place(int slot) { return At(Equipment, fmt::format("PlacesContainer/Place{}", slot)); }
    // The backpack's cells that hold an item, in their order.
    static std::vector<Scene::Node*> Cells() {
        std::vector<Scene::Node*> cells;
        auto* places = UI::Driver::Find(At(Backpack, "PlacesContainer"));
        for (std::size_t i = 0; places && i < places->ChildCount(); ++i) {
            auto* cell = places->Child(i);
            if (cell->ActiveInHierarchy() && cell->Find("Image/Property")) cells.push_back(cell);
        }
        return cells;
    }
    static std::string Shows(Scene::Node* node) { return node ? UI::Driver::Dump(node, false) : ""; }
    // The backpack's cell showing an item of the type, told by its tier
    // (the icons come from the resource server, which the journey lacks).
    static Scene::Node* CellOf(int prototype) {
        const std::string tier = fmt::format("TierText text=\"{}\"", TierOf(prototype));
        for (auto* cell : Cells())
            if (Shows(cell).find(tier) != std::string::npos) return cell;
        return nullptr;
    }
    bool TapCell(int prototype) {
        Scene::Node* cell = nullptr;
        return WaitUntil([&] { return (cell = CellOf(prototype)) != nullptr; }, fmt::format("a cell of {}", prototype), 10) &&
               UI::Driver::Tap(cell);
    }
    // The card and the attributes tab show the power the server stored.
    void ExpectShownPowerStored(const char* after) {
        const auto shown = [](const char* path) { return Text(At(Widgets, path)); };
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto stored = std::to_string(StoredPower(name));
                return shown("Character/CharacterButton/PowerText") == stored && shown("BaseAttributes/PowerText") == stored;
            },
            fmt::format("the power stored after {} shown", after), 30))
            << shown("Character/CharacterButton/PowerText") << " and " << shown("BaseAttributes/PowerText") << " against "
            << StoredPower(name);
    }
};

}  // namespace

TEST_F(ItemsJourney, TheCharacterScreenEquipsComparesAndSellsThroughTheBackpack) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    OpenEquipment();
    if (HasFatalFailure()) return;
    // Each place has a spot of its own: a tap there reaches that place.
    for (int slot = 1; slot <= 9; ++slot) {
        auto* place = UI::Driver::Find(Place(slot));
        ASSERT_NE(place, nullptr) << slot;
        EXPECT_EQ(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(place)), place) << "place " << slot;
    }
    // The swords fit the empty right hand once the bag has come.
    ASSERT_TRUE(WaitFor(Place(1) + "/Image/ActivePlus", 20));
    ASSERT_TRUE(Tap(Place(1)));
    ASSERT_TRUE(WaitFor(Backpack, 10));
    ASSERT_EQ(Cells().size(), 2u) << Shows(UI::Driver::Find(Backpack));
    EXPECT_NE(CellOf(SecondSword), nullptr);

    // The first sword's card equips it.
    ASSERT_TRUE(TapCell(FirstSword));
    ASSERT_TRUE(WaitFor(Card, 10));
    EXPECT_FALSE(Active(Backpack));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Card, "LeftButton")));
    EXPECT_TRUE(sent.Contains("EquipCommand")) << Shows(UI::Driver::Find(Card));
    EXPECT_TRUE(WaitUntil([&] { return StoredSlot(name, FirstSword) == 1; }, "the first sword worn", 20));
    ExpectShownPowerStored("the first sword");

    // The second sword is the stronger: its cell has the up arrow, and its
    // comparison the green border; replacing it raises the power again.
    const std::int64_t before = StoredPower(name);
    ASSERT_TRUE(Tap(Place(1)));
    ASSERT_TRUE(WaitFor(Card, 10));
    ASSERT_TRUE(Tap(At(Card, "LeftButton")));
    ASSERT_TRUE(WaitFor(Backpack, 10));
    ASSERT_EQ(Cells().size(), 1u) << Shows(UI::Driver::Find(Backpack));
    EXPECT_EQ(Shows(CellOf(SecondSword)).find("UpArrowImage image=none (image off)"), std::string::npos)
        << Shows(CellOf(SecondSword));
    ASSERT_TRUE(TapCell(SecondSword));
    ASSERT_TRUE(WaitFor(Compare, 10));
    EXPECT_NE(Shows(UI::Driver::Find(At(Compare, "BorderImage"))).find("border_green"), std::string::npos)
        << Shows(UI::Driver::Find(Compare));
    ASSERT_TRUE(Tap(At(Compare, "Button45")));
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "EquipCommand"), 2);
    EXPECT_TRUE(WaitUntil([&] { return StoredSlot(name, SecondSword) == 1; }, "the second sword worn", 20));
    EXPECT_TRUE(WaitUntil([&] { return StoredPower(name) > before; }, "the power raised", 20));
    ExpectShownPowerStored("the second sword");

    // The shield's card, from the left hand's place, sells it at its price;
    // the emptied backpack closes.
    const std::int64_t gold = StoredGold(name);
    ASSERT_TRUE(WaitFor(Place(2) + "/Image/ActivePlus", 20));
    ASSERT_TRUE(Tap(Place(2)));
    ASSERT_TRUE(WaitFor(Backpack, 10));
    ASSERT_EQ(Cells().size(), 1u) << Shows(UI::Driver::Find(Backpack));
    ASSERT_TRUE(UI::Driver::Tap(Cells()[0]));
    ASSERT_TRUE(WaitFor(Card, 10));
    EXPECT_EQ(Text(At(Card, "RightButton/Currency/Frame/Amount")), std::to_string(ShieldPrice));
    ASSERT_TRUE(Tap(At(Card, "RightButton")));
    EXPECT_TRUE(sent.Contains("BreakCommand"));
    EXPECT_TRUE(WaitUntil([&] { return StoredGold(name) == gold + ShieldPrice; }, "the shield's price stored", 20))
        << StoredGold(name) - gold << " gained";
    EXPECT_EQ(StoredSlot(name, Shield), -1) << "the shield is gone";
    EXPECT_TRUE(WaitGone(Backpack, 10));
}
