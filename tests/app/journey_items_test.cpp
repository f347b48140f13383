// A player's items through the real client against the real server over
// TCP: the character screen's places, the backpack, the item card and the
// comparison; the synthesis building; only taps and frames.

#include "tests/app/town_journey.h"

#include "core/config.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "tests/support/webapi_stand_in.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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
constexpr const char* Forge = "AppController/Canvas/Widgets/Blacksmith";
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
// An ordinary forge item (an orb of tier 2) and its price in gold.
constexpr int Orb = 1205;
constexpr int OrbShank = 3;
constexpr int OrbPrice = 1000;
// The forge-upgradable sword and its price: it becomes the second sword,
// 1000 gold or itself.
constexpr int ForgeSword = FirstSword;
constexpr int ForgeSwordPrice = 500;
constexpr int TierOf(int prototype) {
    return prototype == SecondSword || prototype == BetterBoots || prototype == Orb ? 2 : 1;
}

void Seed(const std::string& sql, const std::vector<Db::Value>& values) {
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(db) << why;
    ASSERT_TRUE(db->Execute(sql, values).Ok) << sql;
}

// What a query of the named character's items of the type finds.
std::int64_t StoredOfType(const std::string& who, int prototype, const char* what) {
    return StoredNumber(fmt::format("SELECT {} FROM item_item i JOIN character_character c ON "
                                    "c.id = i.character_id WHERE c.name = ? AND i.prototype_id = {}",
                                    what, prototype),
                        who);
}

std::int64_t StoredShank(const std::string& who, int prototype) { return StoredOfType(who, prototype, "MAX(i.shank)"); }

std::int64_t StoredPower(const std::string& who) {
    return StoredNumber("SELECT power FROM character_character WHERE name = ?", who);
}

// Where the named character keeps an item of the type: its slot, -1 when
// it has none.
std::int64_t StoredSlot(const std::string& who, int prototype) {
    return StoredOfType(who, prototype, "COALESCE(MAX(i.slot), -1)");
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
    // A building of the town, once its plate shows it open, and its window.
    void EnterBuilding(const std::string& building, const char* window) {
        ASSERT_TRUE(WaitUntil(
            [&] {
                auto* plate = UI::Driver::Find(building + "/Cont/Image");
                return plate && UI::Driver::Dump(plate).find("plate_active") != std::string::npos;
            },
            building + " open", 20));
        // The town may still be settling its locks: a player taps again.
        for (int attempt = 0; attempt < 5 && !Active(window); ++attempt) {
            ASSERT_TRUE(Tap(building + "/Button"));
            Run(1);
        }
        ASSERT_TRUE(WaitFor(window, 10));
    }
    void OpenForge() { EnterBuilding("Lobby/LayerFront/Blacksmith", Forge); }
    // The forge's picker, and in it the item of the type. With an item
    // chosen, its card's picture opens the picker.
    bool PickForForge(int prototype) {
        const std::string chosen = At(Forge, "Content/PropertyContainer/BlacksmithProperty/PropertyButton");
        return Tap(Active(chosen) ? chosen : At(Forge, "Content/SelectItemButton")) && WaitFor(Backpack, 10) &&
               TapCell(prototype) && WaitGone(Backpack, 10);
    }
    // A drag to the left below the marker, as a player turns the strip.
    bool Roll() {
        auto* below = WaitFor(At(Forge, "Content/Turn"), 10);
        return below && UI::Driver::Drag(below, {-400, 0}, 8);
    }
    // The sector under the marker.
    static Scene::Node* LandedSector() {
        auto* strip = UI::Driver::Find(At(Forge, "Content/Viewport/Holder/Roulette"));
        auto* marker = UI::Driver::Find(At(Forge, "Content/Viewport/Mediator"));
        if (!strip || !marker) return nullptr;
        const float x = UI::Driver::ScreenPointOf(marker).x;
        std::size_t best = strip->ChildCount();
        float distance = 0;
        for (std::size_t i = 0; i < strip->ChildCount(); ++i) {
            const float d = std::abs(UI::Driver::ScreenPointOf(strip->Child(i)).x - x);
            if (best == strip->ChildCount() || d < distance) best = i, distance = d;
        }
        return best < strip->ChildCount() ? strip->Child(best) : nullptr;
    }
    // The label of the sector under the marker.
    static std::string LandedLabel() {
        auto* value = LandedSector() ? LandedSector()->Find("Value") : nullptr;
        auto* text = value ? value->GetComponent<UI::Text>() : nullptr;
        return text ? text->text : "";
    }
    // The count and tier of the outcome under the marker.
    static std::string LandedOutcome() {
        auto* sector = LandedSector();
        auto text = [&](const char* path) {
            auto* node = sector ? sector->Find(path) : nullptr;
            auto* t = node ? node->GetComponent<UI::Text>() : nullptr;
            return t ? t->text : std::string();
        };
        return text("Property/Count") + "/" + text("Property/Tier");
    }
    // The strip has not moved for half a second of frames.
    bool StripStopped() {
        auto* strip = UI::Driver::Find(At(Forge, "Content/Viewport/Holder/Roulette"));
        if (!strip) return false;
        const float x = strip->LocalPosition().x;
        stillFrames_ = x == stripX_ ? stillFrames_ + 1 : 0;
        stripX_ = x;
        return stillFrames_ >= 15;
    }
    float stripX_ = 0;
    int stillFrames_ = 0;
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
    EnterBuilding("Lobby/LayerMiddle/Sintez", Synthesis);
    if (HasFatalFailure()) return;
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
    // Stored: the new item alone, without the inputs and the spheres used
    // (chests aside).
    const auto held = [&](const std::string& what) {
        return StoredNumber("SELECT " + what +
                                " FROM item_item i JOIN character_character c ON c.id = i.character_id "
                                // The first level's chest may be stored after the bag was emptied.
                                "WHERE c.name = ? AND i.amount > 0 AND i.prototype_id NOT IN "
                                "(243, 446, 447, 448, 449, 450, 451, 452, 453)",
                            name);
    };
    EXPECT_TRUE(WaitUntil([&] { return held("COUNT(*)") == 2; }, "the merged item and the synthesis spheres left", 20));
    EXPECT_EQ(held("SUM(CASE WHEN i.id IN (" + inputs + ") THEN 1 ELSE 0 END)"), 0) << "the inputs are gone";
    EXPECT_EQ(held("SUM(CASE WHEN i.prototype_id IN (405, 406) THEN 1 ELSE 0 END)"), 0) << "both spheres are used";
    EXPECT_EQ(held("SUM(CASE WHEN i.prototype_id = 404 THEN i.amount ELSE 0 END)"), 10);
    EXPECT_EQ(held("SUM(CASE WHEN i.prototype_id NOT IN (404, 405, 406) THEN i.shank ELSE 0 END)"), 2);
}

TEST_F(ItemsJourney, TheForgeLandsOnTheServersAnswerAndShowsWhatItStored) {
    ReachTheTown(2500, {{Orb, 1, OrbShank}, {ForgeSword, 1, 0}});
    if (HasFatalFailure()) return;
    OpenForge();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PickForForge(Orb));
    const std::string card = At(Forge, "Content/PropertyContainer/BlacksmithProperty/");
    EXPECT_TRUE(WaitText(card + "ShankText", fmt::format("+{}", OrbShank), 5));
    EXPECT_TRUE(WaitText(At(Forge, "Content/StoneContainer/StoneProperty(Clone)/PropertyContainer/Property/Amount/CountText"),
                         std::to_string(OrbPrice), 5))
        << "the price in gold";

    // A drag below the marker starts the roll; the strip stops on the
    // sector of the server's answer, and the card shows the stored level.
    const std::int64_t gold = StoredGold(name);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Roll());
    EXPECT_TRUE(sent.Contains("ShankItemCommand"));
    ASSERT_TRUE(WaitUntil([&] { return StoredShank(name, Orb) != OrbShank; }, "the new enchant level stored", 20));
    const std::int64_t shank = StoredShank(name, Orb);
    const std::int64_t change = shank - OrbShank;
    EXPECT_TRUE(WaitUntil([&] { return StoredGold(name) == gold - OrbPrice; }, "the price charged", 20))
        << gold - StoredGold(name) << " charged";
    ASSERT_TRUE(WaitUntil([this] { return StripStopped(); }, "the strip stopped", 20));
    EXPECT_EQ(LandedLabel(), fmt::format("{:+}", change));
    // A level of 0 shows no suffix at all.
    if (shank > 0)
        EXPECT_TRUE(WaitText(card + "ShankText", fmt::format("+{}", shank), 10));
    else
        EXPECT_TRUE(WaitUntil([&] { return Text(card + "ShankText").empty(); }, "no enchant shown", 10))
            << Text(card + "ShankText");
    EXPECT_NE(Shows(UI::Driver::Find(card + "ShankText")).find(change > 0 ? "color=(0.45,0.93,0.17,1.00)" : "color=(1.00,0.00,0.00,1.00)"),
              std::string::npos)
        << Shows(UI::Driver::Find(card + "ShankText"));

    // The forge-upgradable sword: the strip shows its outcomes, lands on
    // the one won, which the pop-up names, and the server stored it.
    ASSERT_TRUE(PickForForge(ForgeSword));
    const std::int64_t goldBefore = StoredGold(name);
    ASSERT_TRUE(Roll());
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "ShankItemCommand"), 2);
    const std::string won = "AppController/Canvas/Overlay/AchievementLevel/content/RewardCard/";
    ASSERT_TRUE(WaitText(won + "Name", "Получено", 30));
    stillFrames_ = 0;
    ASSERT_TRUE(WaitUntil([this] { return StripStopped(); }, "the strip stopped", 20));
    const auto landed = LandedOutcome();
    EXPECT_EQ(landed, Text(won + "Count") + "/" + Text(won + "TiroBadge/Tiro"));
    // 1000 gold, the second sword (tier 2) or the sword itself (tier 1).
    const bool paid = landed == "1000/1", better = landed == "1/2";
    ASSERT_TRUE(paid || better || landed == "1/1") << landed;
    EXPECT_TRUE(WaitUntil(
        [&] {
            return StoredGold(name) == goldBefore - ForgeSwordPrice + (paid ? 1000 : 0) &&
                   (StoredSlot(name, ForgeSword) == -1) == (paid || better) && (StoredSlot(name, SecondSword) == 0) == better;
        },
        fmt::format("the outcome {} stored", landed), 20))
        << StoredGold(name) - goldBefore << " gold, sword " << StoredSlot(name, ForgeSword) << ", second sword "
        << StoredSlot(name, SecondSword);
}

TEST_F(ItemsJourney, TheForgeUnlocksWhenTheServerStoresNothing) {
    // A back end of the journey's own, whose failure switch reaches no other test.
    WebApiStandIn api("", WebApiStandIn::DatabaseEnv());
    ASSERT_TRUE(api.Running());
    server.Set("ApiAddress", api.Address());
    clientSettings = [](Config& config) { config.AnswerWaitSeconds = 3; };
    ReachTheTown(2500, {{Orb, 1, OrbShank}});
    if (HasFatalFailure()) return;
    OpenForge();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PickForForge(Orb));
    const std::int64_t gold = StoredGold(name);

    // The enchant's store fails: the server undoes it and answers nothing.
    // A refusal: the server does not ask again.
    ASSERT_FALSE(api.Control("fail?count=1&status=400&path=item/update/").empty());
    UI::Driver::Commands sent;
    ASSERT_TRUE(Roll());
    ASSERT_TRUE(sent.Contains("ShankItemCommand"));
    EXPECT_TRUE(WaitUntil([&] { return log.ContainsPart("SHANK DEBUG: no answer, the roll ends"); }, "the limit", 20));
    stillFrames_ = 0;
    EXPECT_TRUE(WaitUntil([this] { return StripStopped(); }, "the strip stopped", 20));
    EXPECT_EQ(StoredShank(name, Orb), OrbShank);
    EXPECT_EQ(StoredGold(name), gold);
    const std::string card = At(Forge, "Content/PropertyContainer/BlacksmithProperty/");
    EXPECT_TRUE(WaitText(card + "ShankText", fmt::format("+{}", OrbShank), 5));

    // The buttons work again: the picker opens, and a new roll goes out.
    ASSERT_TRUE(PickForForge(Orb));
    ASSERT_TRUE(Roll());
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "ShankItemCommand"), 2);
    EXPECT_TRUE(WaitUntil([&] { return StoredShank(name, Orb) != OrbShank; }, "the second roll stored", 20));
}
