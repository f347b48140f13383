/*
 * Checks the registry of battle units: the IDs it hands out, the state machine each kind of unit
 * gets, how attribute lookups follow a changing list, and what removal drops. Creating a unit
 * files it, its state machine and its usables under one ID, and removal has to clear them all. A
 * second fixture adds the database, from which a bot's equipment bonuses arrive some frames after
 * the bot is made, so its test lets pending work settle before it looks.
 */
#include "battle/units.h"

#include "battle/skills.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/managers_container.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "tests/support/battle_units.h"
#include "tests/support/character_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Code = Definitions::AttributeCode;

class UnitsTest : public BattleUnitsFixture {
protected:
    // A fresh account each time, always with ID 1. Passing one to CreateUnit makes a player;
    // passing null makes a bot.
    std::shared_ptr<Entites::Account> Account() {
        auto record = std::make_shared<Models::Account>();
        record->ID = 1;
        return std::make_shared<Entites::Account>(record);
    }
};

TEST_F(UnitsTest, IdsStartAtOneAndEachUnitGetsItsOwnStateMachine) {
    // Opened before the units are made, since the lines checked below are logged during creation.
    Log::Capture log;
    auto player = units->CreateUnit(Account(), Knight("Anna"));
    auto ghoul = units->CreateUnit(BattleUnits::Monster(10, 10, 10), 0, 1.0f, 1.0f);
    auto bot = units->CreateUnit(nullptr, Knight("#Bot"));
    EXPECT_EQ(player->ID, 1);
    EXPECT_EQ(ghoul->ID, 2);
    EXPECT_EQ(bot->ID, 3);
    EXPECT_FALSE(player->IsBot);
    EXPECT_TRUE(bot->IsBot);
    EXPECT_EQ(units->units.size(), 3u);
    EXPECT_TRUE(log.Contains("Create FSM: 1"));
    EXPECT_TRUE(log.Contains("Create FSM: 3"));
    // Bots take the template of monsters although built from a character.
    const struct {
        std::shared_ptr<Entites::Unit> unit;
        const char* state;
    } cases[] = {{player, "Idle"}, {ghoul, "Idle"}, {bot, "Idle"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(units->unitsFsm.count(c.unit->ID));
        auto& runner = *units->unitsFsm.at(c.unit->ID);
        EXPECT_EQ(runner.Name(), c.unit->Name);
        EXPECT_EQ(runner.CurrentState(), c.state) << c.unit->Name;
        EXPECT_EQ(runner.Variables().Object<Entites::Unit>("unit"), c.unit);
    }
    // Only the players' graph has a joystick state.
    for (const auto& c : cases) c.unit->joystUse = true;
    // The flag is set on all three units, so the different states after this one tick come from
    // their graphs alone.
    units->Tick();
    EXPECT_EQ(units->unitsFsm.at(player->ID)->CurrentState(), "Joystick");
    EXPECT_EQ(units->unitsFsm.at(ghoul->ID)->CurrentState(), "Idle");
    EXPECT_EQ(units->unitsFsm.at(bot->ID)->CurrentState(), "Idle");
}

TEST_F(UnitsTest, AnAttributeIsFoundOnceAddedAndTheListRemadeIsReadAfresh) {
    // Lookups remember where a code stood, or that it was missing.
    auto ghoul = units->CreateUnit(BattleUnits::Monster(10, 10, 10), 0, 1.0f, 1.0f);
    // Reading the missing code first is the point: the miss is remembered, and adding the
    // attribute has to undo that.
    EXPECT_EQ(ghoul->Attribute(Code::Thorns), 0);
    ghoul->SetAttribute(Code::Thorns, 7);
    EXPECT_EQ(ghoul->Attribute(Code::Thorns), 7) << "added after it was missing";
    ghoul->SetAttribute(Code::Strength, 40);
    EXPECT_EQ(ghoul->Attribute(Code::Strength), 40);
    // Remade from another list in another order, without thorns.
    Entites::Unit::Attributes_t given = {std::make_shared<Models::Attribute>(Code::Constitution, 5),
                                         std::make_shared<Models::Attribute>(Code::Strength, 9)};
    // Strength is now second in a list of two. A position remembered from the old list could point
    // at another attribute or past the end.
    ghoul->FillUnitAttributes(given, true, 1.0f);
    EXPECT_EQ(ghoul->Attribute(Code::Thorns), 0);
    EXPECT_EQ(ghoul->Attribute(Code::Strength), 9);
    EXPECT_EQ(ghoul->Attribute(Code::Constitution), 5);
    ghoul->SetAttribute(Code::Thorns, 3);
    EXPECT_EQ(ghoul->Attribute(Code::Thorns), 3);
}

TEST_F(UnitsTest, RemovingDropsTheStateMachineAndUsablesOnceAndOnlyRegisteredIds) {
    auto ghoul = units->CreateUnit(BattleUnits::Monster(10, 10, 10), 0, 1.0f, 1.0f);
    auto kept = units->CreateUnit(BattleUnits::Monster(10, 10, 10), 0, 1.0f, 1.0f);
    auto* skills = App::Manager<Managers::Skills>();
    ASSERT_TRUE(skills->usablesHolders.count(ghoul->ID));
    // Watches the unit's lifetime without taking a share in it.
    std::weak_ptr<Entites::Unit> handle = ghoul;
    units->RemoveUnit(ghoul->ID);
    EXPECT_FALSE(units->units.count(1));
    EXPECT_FALSE(units->unitsFsm.count(1));
    EXPECT_FALSE(skills->usablesHolders.count(1));
    // Gives up the test's own share, so the handle expires only if the removal left no other owner
    // behind.
    ghoul.reset();
    EXPECT_TRUE(handle.expired());  // the registry held the only share
    // A second removal and unknown IDs must do nothing: the other unit keeps its entry and its
    // state machine.
    units->RemoveUnit(1);
    units->RemoveUnit(77);
    units->DestroyFsm(77);
    EXPECT_EQ(units->units.size(), 1u);
    EXPECT_EQ(units->unitsFsm.size(), 1u);
    EXPECT_EQ(units->Find(2), kept);
    Frames(1);
}

// The counter holds the last ID given; the next is one higher, passing over 0 and taken IDs. From
// 32765 come 32766, 32767 and then -32768. From -2, with -1, 1 and 2 taken, the first free one is
// 3. The wrap is logged only on the step to -32768, not on passing 0.
TEST_F(UnitsTest, TheCounterWrapsPastTakenIdsAndZero) {
    const struct {
        std::int16_t counter;
        std::vector<std::int16_t> taken;
        std::vector<std::int16_t> handedOut;
        bool wraps;
    } cases[] = {
        {32765, {}, {32766, 32767, -32768}, true},
        {32766, {32767, -32768}, {-32767}, true},
        {-2, {-1, 1, 2}, {3, 4}, false},
        {5, {6, 8}, {7, 9}, false},
    };
    // One unit stands under all the taken IDs, since only the keys of the map matter here.
    const auto holder = units->CreateUnit(BattleUnits::Monster(1, 1, 1), 0, 1.0f, 1.0f);
    for (const auto& c : cases) {
        // Also drops the units made by the previous case, whose IDs would otherwise count as
        // taken.
        units->units.clear();
        for (auto id : c.taken) units->units[id] = holder;
        units->unitId = c.counter;
        // A new capture for each case, so that a wrap logged in one is not found in the next.
        Log::Capture log;
        std::vector<std::int16_t> ids;
        for (std::size_t i = 0; i < c.handedOut.size(); ++i)
            ids.push_back(units->CreateUnit(BattleUnits::Monster(1, 1, 1), 0, 1.0f, 1.0f)->ID);
        EXPECT_EQ(ids, c.handedOut) << c.counter;
        EXPECT_EQ(log.Contains("Unit IDs wrapped round to -32768"), c.wraps) << c.counter;
    }
}

// The bot's equipment bonuses come from the web back end frames later.
class UnitsEquipmentTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked here before root is used.
        if (HasFatalFailure()) return;
        BattleUnits::Register(*root);
        units = App::Manager<Managers::Units>();
        // A bonus on an attribute no knight has.
        Definitions::Attribute thorns;
        thorns.ID = 30;
        thorns.Key = Code::Thorns;
        document->Attributes.push_back(thorns);
        Definitions::Bonus spikes;
        spikes.ID = 3;
        // Refers to the attribute by its ID, not by its code.
        spikes.Attribute = 30;
        spikes.Amount = 12;
        document->Bonuses.push_back(spikes);
    }
    // A stored bot character with one equipped item of two bonuses.
    std::shared_ptr<Entites::Character> StoredBot() {
        auto record = Record("Knight");
        // The counter gives each stored bot a name of its own.
        record->Name = "#Bot" + std::to_string(++made);
        Store(*record);
        Exec("INSERT INTO item_item (character_id, player_id, slot, prototype_id) VALUES (?, 1, 1, 900)",
             {std::int64_t(record->ID)});
        // The item just inserted, as long as nothing else adds items in between.
        const auto item = Scalar("SELECT MAX(id) FROM item_item");
        // Bonus 1 raises strength, which a knight has; bonus 3 is the thorns from SetUp, which it
        // lacks. One item so covers both raising and adding.
        Exec("INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, 1), (?, 3)", {item, item});
        return std::make_shared<Entites::Character>(record, true);
    }

    Managers::Units* units = nullptr;
    int made = 0;
};

TEST_F(UnitsEquipmentTest, ABotsBonusesArriveWhileItLivesAndChangeNothingOnceRemoved) {
    auto bot = units->CreateUnit(nullptr, StoredBot());
    // Read before any frame has run, so the bonuses are not in it yet.
    const int strength = bot->Attribute(Code::Strength);
    auto removed = units->CreateUnit(nullptr, StoredBot());
    const int removedStrength = removed->Attribute(Code::Strength);
    // Removed while its bonuses are still on their way. The test keeps its share of the unit, so
    // the attributes can be read afterwards.
    units->RemoveUnit(removed->ID);
    Settle();
    EXPECT_EQ(bot->Attribute(Code::Strength), strength + 99);  // present: raised
    EXPECT_EQ(bot->Attribute(Code::Thorns), 12);               // absent: added
    EXPECT_EQ(removed->Attribute(Code::Strength), removedStrength);
    EXPECT_EQ(removed->Attribute(Code::Thorns), 0);
}

}  // namespace
