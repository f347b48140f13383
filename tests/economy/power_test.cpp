/*
 * Checks that a character's combat power is worked out one second after the last request for it,
 * then stored and sent to the client. The power is the sum of three attribute amounts, each made
 * of base, invested and worn item points. The first fixture lets engine frames drive the manager
 * through a graph step, which proves the wiring and the timing. The second calls Tick by hand and
 * checks the sums and what reaches storage.
 */
#include "economy/economy_steps.h"
#include "economy/power.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/progression.h"
#include "core/players.h"
#include "economy/messages/items.h"
#include "economy/statistics.h"
#include "platform/graph/graph.h"
#include "tests/support/character_session.h"
#include "tests/support/progression_fixture.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

using Code = Definitions::AttributeCode;

class PowerTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        if (HasFatalFailure()) return;
        // Registered before the runner starts, so that the manager is in place when the first tick
        // and the first request come.
        ManagersContainer::RegisterManager(std::make_unique<Managers::Power>());
        character = AddCharacter("Anna", "Knight");
        SignIn(character);
        // The server graph runs its tick steps once per frame.
        runner.AddState("Running").actions.push_back(std::make_shared<Server::PowerTick>());
        runner.Start();
        // Passes each frame's time on to the graph, so calls to Frames also move the power timers.
        frameSub = engine().Phase(FramePhase::Update).Add([this] { runner.Update(engine().DeltaTime()); });
    }
    void TearDown() override {
        // The frame handler captures this fixture and uses its runner, so it is removed before
        // either is shut down.
        engine().Phase(FramePhase::Update).Remove(frameSub);
        runner.Stop();
        CharacterSessionFixture::TearDown();
    }
    std::shared_ptr<Entites::Character> character;
    Graph::Runner runner;
    SubscriptionId frameSub = 0;
};

TEST_F(PowerTest, APumpedAttributeIsReportedOneSecondLater) {
    character->Set(Code::Points, 3);
    PumpAttributeCommand pump;
    pump.AttributeName = Code::Strength;
    pump.Points = 3;
    pump.Execute(connection);
    // Events steps three more frames each time it is called, so the second check below comes 1.6 s
    // after the request, well past the one second.
    Frames(5, 0.1f);  // with the three frames of Events, 0.8 s
    EXPECT_TRUE(Events<CharacterPowerChanged>().empty());
    Frames(5, 0.1f);
    auto changed = Events<CharacterPowerChanged>();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->Who, character->ID);
    EXPECT_EQ(changed[0]->Amount.Item1, 10 + 3);
    EXPECT_EQ(changed[0]->Amount.Item2, 5);
    EXPECT_EQ(changed[0]->Amount.Item3, 8);
    // The single power value is the sum of the three amounts: 26.
    EXPECT_EQ(character->Attribute(Code::Power), 13 + 5 + 8);
}

TEST_F(PowerTest, ARepeatedRequestRestartsTheTimer) {
    auto* power = App::Manager<Managers::Power>();
    power->QueueCharacterRecalculate(character->ID);
    Frames(7, 0.1f);
    power->QueueCharacterRecalculate(character->ID);
    // With the frames of Events, the first check is 1.5 s after the first request but only 0.8 s
    // after the second. An event here would mean that the old timer was still running. The later
    // check expects exactly one, so the two requests share one recalculation.
    Frames(5, 0.1f);
    EXPECT_TRUE(Events<CharacterPowerChanged>().empty());
    Frames(5, 0.1f);
    EXPECT_EQ(Events<CharacterPowerChanged>().size(), 1u);
}

namespace {

class PowerRecalculationTest : public ProgressionFixture {
protected:
    // A knight (base 10, 5, 8) with 4 and 2 points invested in Strength and Constitution.
    std::shared_ptr<Entites::Character> Knight(const std::string& name, int slot) {
        // Slot 0 leaves the ring in the bag; Neck wears it.
        auto knight = Enter(name, {{PowerRing, 1, slot}});
        knight->IncrementAttribute(Code::Strength, 4);
        knight->IncrementAttribute(Code::Constitution, 2);
        power = App::Manager<Managers::Power>();
        return knight;
    }
    std::shared_ptr<CharacterPowerChanged> Recalculated(int characterId) {
        power->QueueCharacterRecalculate(characterId);
        // Twelve ticks make 1.2 s, which passes the one second without depending on how ten float
        // steps of 0.1 add up.
        for (int i = 0; i < 12; ++i) power->Tick(0.1f);
        auto changed = Events<CharacterPowerChanged>();
        // The last event is the one just caused, as earlier ones may still be in the list. Null
        // means that nothing was sent.
        return changed.empty() ? nullptr : changed.back();
    }
    static std::tuple<int, int, int> Of(const IntTriple& t) { return {t.Item1, t.Item2, t.Item3}; }
    Managers::Power* power = nullptr;
};

TEST_F(PowerRecalculationTest, BaseInvestedAndEquippedPartsMakeThePower) {
    auto knight = Knight("Hero", Neck);
    auto changed = Recalculated(knight->ID);
    ASSERT_NE(changed, nullptr);
    // The parts are 10 + 4 + 12, 5 + 0 + 3 and 8 + 2 + 0, which make 44 together.
    EXPECT_EQ(Of(changed->Amount), std::make_tuple(26, 8, 10));
    EXPECT_EQ(Of(changed->FromItems), std::make_tuple(12, 3, 0));
    EXPECT_EQ(knight->Attribute(Code::Power), 44);
    EXPECT_EQ(Row(knight->ID)->Power, 44);
    EXPECT_EQ(StoredStatistic(knight->ID, "maxCombatPower"), 44);
    EXPECT_EQ(StoredStatistic(knight->ID, "currentCombatPower"), 44);
    // The rating is written through storage work that has to finish before its row is read.
    Settle();
    EXPECT_EQ(Scalar("SELECT amount FROM webapi_rating WHERE character_id = ? AND rating = 'strength'",
                     {std::int64_t{knight->ID}}),
              44);
}

TEST_F(PowerRecalculationTest, WhatTheItemPartLeavesOut) {
    struct Case {
        const char* name;
        int slot;
        bool inventory;
        std::tuple<int, int, int> amount;
    };
    const std::vector<Case> cases = {
        {"a ring in the bag adds nothing", 0, true, {14, 5, 10}},
        {"no inventory holder: base and invested points", Neck, false, {14, 5, 10}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto knight = Knight(fmt::format("Knight{}", n++), c.slot);
        if (!c.inventory) {
            // The worn ring's attributes leave with its holder.
            knight->IncrementAttribute(Code::Strength, -12);
            // Removing the holder does not take back what the worn ring added to the live
            // attributes, so its 12 and 3 are subtracted here first.
            knight->IncrementAttribute(Code::Intelligence, -3);
            knight->Set(Code::_strength, 0);
            knight->Set(Code::_intelligence, 0);
            inventories->RemoveAccountHolders(account->ID);
        }
        // Drops events from setting up this knight and from the case before, so the one examined
        // belongs to this recalculation.
        peer->events.clear();
        auto changed = Recalculated(knight->ID);
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(Of(changed->Amount), c.amount);
        EXPECT_EQ(Of(changed->FromItems), std::make_tuple(0, 0, 0));
    }
}

TEST_F(PowerRecalculationTest, UnequippingLowersTheCurrentPowerButNotTheBest) {
    auto knight = Knight("Hero", Neck);
    ASSERT_NE(Recalculated(knight->ID), nullptr);
    UnequipCommand off;
    off.Slot = Neck;
    off.Execute(connection);
    // The ring has to be off in the live inventory before the next request, or the recalculation
    // would still count it.
    SettleAll();
    auto changed = Recalculated(knight->ID);
    ASSERT_NE(changed, nullptr);
    // The ring's 12 + 3 are gone, so 44 falls to 29. The best value keeps 44, while the rating
    // follows the current one down.
    EXPECT_EQ(knight->Attribute(Code::Power), 29);
    EXPECT_EQ(StoredStatistic(knight->ID, "maxCombatPower"), 44);
    EXPECT_EQ(StoredStatistic(knight->ID, "currentCombatPower"), 29);
    Settle();
    EXPECT_EQ(Scalar("SELECT amount FROM webapi_rating WHERE character_id = ? AND rating = 'strength'",
                     {std::int64_t{knight->ID}}),
              29);
}

TEST_F(PowerRecalculationTest, ACharacterGoneOfflineIsDroppedWithNothingStoredOrSent) {
    auto knight = Knight("Hero", Neck);
    power->QueueCharacterRecalculate(knight->ID);
    // Emptied after the request is queued, so the timer runs out for a character that can no
    // longer be found.
    App::Manager<Managers::Players>()->players.clear();
    for (int i = 0; i < 12; ++i) power->Tick(0.1f);
    // The entry must be gone from the timers, or the lookup would be repeated on later ticks.
    EXPECT_FALSE(power->Timers.count(knight->ID));
    EXPECT_TRUE(Events<CharacterPowerChanged>().empty());
    EXPECT_EQ(StoredStatistic(knight->ID, "currentCombatPower"), 0);
}

}  // namespace
