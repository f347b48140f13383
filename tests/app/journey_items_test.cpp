// A player's items through the real client against the real server over
// TCP: the character screen's places, the backpack, the item card and the
// comparison; the synthesis building; only taps and frames.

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
constexpr const char* Synthesis = "AppController/Canvas/Windows/Sintez";
constexpr const char* Dialog = "AppController/Canvas/Overlay/Reset";
// Two swords of the right hand: the second is the stronger.
constexpr int FirstSword = 1102;
constexpr int SecondSword = 1104;
// A shield enchanted to 3, whose type sets no sale price: 100 at 3 is 109.
constexpr int Shield = 1202;
constexpr int ShieldPrice = 109;
// Two boots to merge (synthesis costs 10 and 20) and the spheres.
constexpr int Boots = 1302;
constexpr int BetterBoots = 1304;
constexpr int SynthesisSphere = 404;
constexpr int EmpowerSphere = 405;
constexpr int ShankSphere = 406;
constexpr int TierOf(int prototype) { return prototype == SecondSword || prototype == BetterBoots ? 2 : 1; }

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
    struct Held {
        int prototype;
        int amount;
        int shank;
    };
    // A knight of the experience's level past the tutorial's chests step,
    // with gold and crystals and only the items given in the bag, back in
    // its town.
    void ReachTheTown(int experience, const std::vector<Held>& bag) {
        CreateCharacter("Items");
        if (HasFatalFailure()) return;
        GrantStatistic(name, "totalChestsOpened", 1);
        Seed("UPDATE character_character SET gold = 20000, crystal = 500, experience = ? WHERE name = ?",
             {Db::Value{std::int64_t{experience}}, Db::Value{name}});
        Seed("DELETE FROM item_item WHERE character_id IN (SELECT id FROM character_character WHERE name = ?)",
             {Db::Value{name}});
        for (const auto& item : bag)
            Seed("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                 "SELECT id, player_id, ?, ?, 0, ? FROM character_character WHERE name = ?",
                 {Db::Value{std::int64_t{item.prototype}}, Db::Value{std::int64_t{item.amount}},
                  Db::Value{std::int64_t{item.shank}}, Db::Value{name}});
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
    // Level 5.
    ReachTheTown(2500, {{FirstSword, 1, 0}, {SecondSword, 1, 0}, {Shield, 1, 3}});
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

TEST_F(ItemsJourney, SynthesisMergesTwoItemsWithBothSpheres) {
    // Level 10 opens the synthesis building.
    ReachTheTown(18750, {{Boots, 1, 0}, {BetterBoots, 1, 2}, {SynthesisSphere, 40, 0}, {EmpowerSphere, 1, 0},
                         {ShankSphere, 1, 0}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil(
        [] {
            auto* plate = UI::Driver::Find("Lobby/LayerMiddle/Sintez/Cont/Image");
            return plate && UI::Driver::Dump(plate).find("plate_active") != std::string::npos;
        },
        "the synthesis building open", 20));
    // The town may still be settling its locks: a player taps again.
    for (int attempt = 0; attempt < 5 && !Active(Synthesis); ++attempt) {
        ASSERT_TRUE(Tap("Lobby/LayerMiddle/Sintez/Button"));
        Run(1);
    }
    ASSERT_TRUE(WaitFor(Synthesis, 10));
    EXPECT_TRUE(WaitText(At(Synthesis, "Spheres/sintezSpheres"), "40", 10));
    EXPECT_FALSE(Active(At(Synthesis, "Chose1/chose1/Frame"))) << "the empower sphere held is chosen";
    EXPECT_TRUE(Active(At(Synthesis, "Chose2/chose2/Frame"))) << "the other sphere is not";

    // Each place's picker lists the items that can merge.
    ASSERT_TRUE(Tap(At(Synthesis, "Place1/SelectItemButton")));
    ASSERT_TRUE(WaitFor(Backpack, 10));
    ASSERT_EQ(Cells().size(), 2u) << Shows(UI::Driver::Find(Backpack));
    ASSERT_TRUE(TapCell(Boots));
    ASSERT_TRUE(WaitGone(Backpack, 10));
    ASSERT_TRUE(Tap(At(Synthesis, "Place2/SelectItemButton2")));
    ASSERT_TRUE(WaitFor(Backpack, 10));
    ASSERT_EQ(Cells().size(), 1u) << "never the first place's item\n" << Shows(UI::Driver::Find(Backpack));
    ASSERT_TRUE(TapCell(BetterBoots));
    ASSERT_TRUE(WaitGone(Backpack, 10));
    // The enchant sphere held is chosen through its dialog.
    ASSERT_TRUE(Tap(At(Synthesis, "Chose2/chose2")));
    ASSERT_TRUE(Tap(At(Dialog, "Bottom/Button")));
    EXPECT_TRUE(WaitGone(At(Synthesis, "Chose2/chose2/Frame"), 10));
    EXPECT_TRUE(WaitText(At(Synthesis, "Join/Price/price"), "30", 10)) << "the two costs summed";

    const auto input = [&](const char* which) {
        return StoredNumber(fmt::format("SELECT {}(i.id) FROM item_item i JOIN character_character c ON c.id = "
                                        "i.character_id WHERE c.name = ? AND i.prototype_id IN ({}, {})",
                                        which, Boots, BetterBoots),
                            name);
    };
    const std::string inputs = fmt::format("{}, {}", input("MIN"), input("MAX"));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Synthesis, "Join")));
    ASSERT_TRUE(sent.Contains("MakeSintezCommand"));
    const auto fields = sent.Fields("MakeSintezCommand");
    EXPECT_NE(fields.find("\"useEmp\":true"), std::string::npos) << fields;
    EXPECT_NE(fields.find("\"useShank\":true"), std::string::npos) << fields;
    EXPECT_NE(fields.find("\"price\":30"), std::string::npos) << "the two costs summed: " << fields;
    // The result card shows the new item, enchanted as the better input was.
    const std::string result = At(Synthesis, "endo/endoContainer/BlacksmithProperty/");
    ASSERT_TRUE(WaitFor(result + "TitleText", 20));
    EXPECT_TRUE(WaitText(result + "ShankText", "+2", 10));
    EXPECT_TRUE(WaitText(At(Synthesis, "Spheres/sintezSpheres"), "10", 10));
    // Stored: the new item alone, without the inputs and the spheres used.
    const auto held = [&](const std::string& what) {
        return StoredNumber("SELECT " + what +
                                " FROM item_item i JOIN character_character c ON c.id = i.character_id "
                                "WHERE c.name = ? AND i.amount > 0",
                            name);
    };
    EXPECT_TRUE(WaitUntil([&] { return held("COUNT(*)") == 2; }, "the merged item and the synthesis spheres left", 20));
    EXPECT_EQ(held("SUM(CASE WHEN i.id IN (" + inputs + ") THEN 1 ELSE 0 END)"), 0) << "the inputs are gone";
    EXPECT_EQ(held("SUM(CASE WHEN i.prototype_id IN (405, 406) THEN 1 ELSE 0 END)"), 0) << "both spheres are used";
    EXPECT_EQ(held("SUM(CASE WHEN i.prototype_id = 404 THEN i.amount ELSE 0 END)"), 10);
    EXPECT_EQ(held("SUM(CASE WHEN i.prototype_id NOT IN (404, 405, 406) THEN i.shank ELSE 0 END)"), 2);
}
