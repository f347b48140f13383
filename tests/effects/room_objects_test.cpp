/*
 * Checks effects bound to the battle's interactable object, and further room effects that roll,
 * raise, heal or bomb, by applying them by name and stepping the clock. The fixture lends its own
 * object to the battle through a pointer, which the tests move, enable or take away to steer the
 * effect. Results are read from the units' fields, from the event lines a watched unit leaves, or
 * from a captured log. One tick is a tenth of a second, so the tick counts follow from distances,
 * speeds and delays.
 */
#include "effects/room_objects.h"

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class RoomObjectsTest : public RangedEffectsFixture {
public:
    // The base set-up runs first because the battle used here belongs to it. The object stands at
    // (4, 1), which puts the end of a walk at (2, 0).
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        object.Name = "object";
        object.PosX = 4.0f, object.PosY = 1.0f;
        battle->InteractableObject = &object;
    }
    // The proxies live in a manager of the whole application, so without the clearing they would
    // carry this test's units and battle into the next one. The battle's pointer is dropped
    // because the object dies with this fixture, before the base's own members do.
    void TearDown() override {
        App::Manager<Managers::Battles>()->Proxies.clear();
        battle->InteractableObject = nullptr;
        RangedEffectsFixture::TearDown();
    }
    // Gives the unit a player by registering a proxy for it. This is not the fixture's Watch,
    // which records a unit's events; an effect that asks for its author's player needs this one.
    void Watched(const UnitPtr& unit) {
        App::Manager<Managers::Battles>()->Proxies.push_back(
            std::make_shared<Entites::Proxy>(nullptr, nullptr, unit, battle));
    }

    Definitions::RoomObject object;
};

// From (-4, 0) to (2, 0) is 6 units, and at speed 6 that takes 1 s. PosY is set to 0 so that the
// path is level and the time comes out whole.
TEST_F(RoomObjectsTest, TheInteractionWalkEndsBesideTheObjectAtTheAuthorsSpeed) {
    auto author = Fighter(1, -4);
    author->PosY = 0.0f;
    author->Speed = 6.0f;
    Watch(author, "author");
    Apply("InteractWithObjectEffect", author, author, 1, 0, 6.0f);
    EXPECT_TRUE(author->usingObj);
    Tick(3);
    ASSERT_EQ(Seen("move").size(), 1u) << "the run is announced once";
    EXPECT_EQ(Seen("move").front(), "3 author move 2 0 1 0") << "to 2 left of and 1 below the object, in 1 s";
    // With the 3 ticks before, this makes 1.3 s, past the arrival at 1 s.
    Tick(10);
    EXPECT_EQ(author->PosX, 2.0f);
    EXPECT_EQ(author->PosY, 0.0f);
    EXPECT_FALSE(author->usingObj);
    EXPECT_EQ(Running(author, "InteractWithObjectEffect"), nullptr);
}

// The turret's creation walks to the object as the interaction does, so it must stop in the same
// way. The stop shows as a second move event whose time is 0.
TEST_F(RoomObjectsTest, AStunnedWalkerStopsWhereItStands) {
    auto author = Fighter(1, -4);
    Watch(author, "author");
    Apply("TurretCreationEffect", author, author, 1, 0, 6.0f);
    Tick(6);
    author->InterruptCount(1);
    Tick(2);
    EXPECT_EQ(Running(author, "TurretCreationEffect"), nullptr);
    EXPECT_FALSE(author->usingObj);
    ASSERT_EQ(Seen("move").size(), 2u);
    EXPECT_NE(Seen("move").back().find(" 0 0"), std::string::npos) << "the stop, in no time";
}

// The interaction puts its author in use, and a unit in use takes no
// skill: however the walk ends, the author is free again, at once when the
// walk is broken off, a second after the object's skill when it arrives.
TEST_F(RoomObjectsTest, EveryEndOfTheInteractionWalkLetsItsAuthorActAgain) {
    // One way to break off the walk. The fixture is passed in as well as the author, because some
    // endings act on the battle or on the effects controller instead of the unit.
    struct Case {
        const char* name;
        std::function<void(RoomObjectsTest&, const UnitPtr&)> end;
    };
    const std::vector<Case> cases = {
        {"frozen on the way", [](RoomObjectsTest&, const UnitPtr& u) { u->Immobilized(true); }},
        {"stunned on the way", [](RoomObjectsTest&, const UnitPtr& u) { u->InterruptCount(1); }},
        {"the object gone", [](RoomObjectsTest& t, const UnitPtr&) { t.battle->InteractableObject = nullptr; }},
        {"cancelled", [](RoomObjectsTest& t, const UnitPtr& u) { t.effects->CancelEffectsAll(u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew each round, since one of the cases takes the object away.
        battle->InteractableObject = &object;
        auto author = Fighter(1, -4);
        author->Speed = 6.0f;
        // Raised by hand so that the false expected below can come only from the flag being
        // lowered during the round.
        author->InUsingState = true;
        Apply("InteractWithObjectEffect", author, author, 1, 0, 6.0f);
        Tick(4);
        ASSERT_TRUE(author->usingObj);
        c.end(*this, author);
        Tick(2);
        EXPECT_EQ(Running(author, "InteractWithObjectEffect"), nullptr);
        EXPECT_FALSE(author->InUsingState);
        // Undoes the freeze and the stun of the cases that set them; for the others both calls
        // restate the normal state.
        author->Immobilized(false);
        author->InterruptCount(0);
    }

    battle->InteractableObject = &object;
    auto author = Fighter(1, -4);
    author->PosY = 0.0f;
    author->Speed = 6.0f;
    author->InUsingState = true;
    Apply("InteractWithObjectEffect", author, author, 1, 0, 6.0f);
    // The arrival, unlike the four endings above, leaves the author in use when the effect is
    // over. The 11 ticks that follow cover the second during which it is still held.
    ASSERT_NE(RunOut(author, "InteractWithObjectEffect"), -1);
    EXPECT_EQ(author->PosX, 2.0f);
    EXPECT_TRUE(author->InUsingState) << "held while the object's skill is used";
    Tick(11);
    EXPECT_FALSE(author->InUsingState);
}

// An object that is already enabled makes the effect end in its first frame, before the author is
// marked as using anything.
TEST_F(RoomObjectsTest, NoTurretIsBuiltOnAnEnabledObject) {
    object.Enabled = true;
    auto author = Fighter(1, -4);
    Apply("TurretCreationEffect", author, author, 1, 0, 6.0f);
    Tick();
    EXPECT_EQ(Running(author, "TurretCreationEffect"), nullptr);
    EXPECT_FALSE(author->usingObj);
}

// The bolt starts at the object, 20 units from the target, and not at the author, who stands 23
// away.
TEST_F(RoomObjectsTest, TheTurretBoltFliesFromTheObjectAndStrikesAfterItsFlight) {
    object.PosX = 0.0f, object.PosY = 0.0f;
    auto author = Fighter(1, -3);
    auto target = Fighter(2, 20);
    target->PosY = 0.0f;
    Apply("TurretEffect", target, author, 10, 0, 6.0f);
    // Thrown in the first frame past 0.3 s, then 20 / 40 s in flight.
    Tick(9);
    EXPECT_EQ(Damage(target), 0);
    Tick();
    EXPECT_EQ(Damage(target), 10);
}

// The values 0 and 100 pin the roll to one side, which keeps the test free of chance: the grave
// curses at 0 and blesses at 100.
TEST_F(RoomObjectsTest, TheGraveAndTheWreckRollBetweenTheirOutcomes) {
    const struct {
        const char* uid;
        int value;
        const char* follows;
        int code;
    } cases[] = {{"RipGraveEffect", 0, "CurseEffect", 4},
                 {"RipGraveEffect", 100, "BlessingEffect", 3},
                 {"ShipWreckageEffect", 0, "BleedingEffect", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid + std::string(" ") + std::to_string(c.value));
        // Each round starts with no units from the round before, and the proxy is likewise removed
        // at its end, so the first Apply again finds an author without a player.
        battle->Units.clear();
        auto author = Fighter(1, 0, {{Code::Health, 1001}});
        std::vector<int> codes;
        author->OnUnitInterrupted.Add([&](Entites::Unit&, std::int16_t code, std::int32_t) { codes.push_back(code); });
        Apply(c.uid, author, author, c.value, 5, 6.0f);
        EXPECT_TRUE(codes.empty()) << "nothing without the author's player";
        // The attempt without a player is cleared away, so that what is found running later stems
        // from the second Apply.
        effects->CancelEffectsAll(author);
        Watched(author);
        Apply(c.uid, author, author, c.value, 5, 6.0f);
        EXPECT_EQ(codes, std::vector<int>{c.code});
        const auto follow = Running(author, c.follows);
        ASSERT_NE(follow, nullptr);
        if (c.code == 2) {
            EXPECT_EQ(follow->Value, 500) << "half of 1001";
            EXPECT_EQ(follow->FullDuration, 60.0f);
        }
        App::Manager<Managers::Battles>()->Proxies.clear();
    }
}

// The raise waits for a listener on OnShowTier. With value 10, 33 becomes 36.3 and is cut to 36,
// and 20 becomes 22; the second value 1 is shown as tier 2. Dividing 36 by 1.1 gives 32.7, so the
// unit ends one point below where it began.
TEST_F(RoomObjectsTest, RogueEquipmentRaisesOnceWatchedAndItsEndRoundsDown) {
    auto unit = Fighter(1, 0, {{Code::Strength, 33}, {Code::Intelligence, 10}, {Code::Constitution, 20}});
    std::vector<int> tiers;
    Apply("RogueEquipmentEffect", unit, unit, 10, 1, 6.0f);
    Tick(2);
    EXPECT_EQ(unit->Attribute(Code::Strength), 33) << "nobody watches yet";
    unit->OnShowTier.Add([&](Entites::Unit&, std::uint8_t tier) { tiers.push_back(tier); });
    Log::Capture log;
    Tick();
    EXPECT_TRUE(log.Contains("---Applying rogue---"));
    EXPECT_EQ(unit->Attribute(Code::Strength), 36);
    EXPECT_EQ(unit->Attribute(Code::Constitution), 22);
    EXPECT_EQ(tiers, std::vector<int>{2});
    RunOut(unit, "RogueEquipmentEffect");
    EXPECT_EQ(unit->Attribute(Code::Strength), 32) << "36 / 1.1, truncated";
}

// The bonus is 20 percent of an Intelligence of 55, which is 11, and it goes to both amplifiers.
// They start at 0, so the bonus is read directly.
TEST_F(RoomObjectsTest, TheToolkitAmplifiesAStreakOfConsumables) {
    auto unit = Fighter(1, 0, {{Code::Intelligence, 55}, {Code::PhysicalAmplify, 0}, {Code::MagicAmplify, 0}});
    Log::Capture log;
    Apply("ToolkitEffect", unit, unit, 20, 0, 100.0f, Code::Intelligence);
    // Two consumables with the last one used just now make up the streak; the count is reset when
    // the bonus ends.
    unit->useConsNum = 2;
    unit->LastConsTime = Controllers::Effects::Now();
    Tick();
    EXPECT_TRUE(log.Contains("bababa ACTIVE 55 20"));
    EXPECT_EQ(unit->Attribute(Code::PhysicalAmplify), 11);
    EXPECT_EQ(unit->Attribute(Code::MagicAmplify), 11);
    Tick(50);
    EXPECT_EQ(unit->Attribute(Code::PhysicalAmplify), 0) << "5 s after the last one";
    EXPECT_TRUE(log.Contains("bababa OFF"));
    EXPECT_EQ(unit->useConsNum, 0);
}

// The unit starts with 50 damage and one heal of 10 leaves 40. A second bush that healed before
// being dropped would leave 30.
TEST_F(RoomObjectsTest, AnEqualHealingBushIsDroppedForTheRunningOne) {
    auto unit = Fighter(1, 0);
    unit->SetCombatAttribute(CombatCode::Damage, 50);
    Apply("HealingBushEffect", unit, unit, 10, 0, 6.0f, Code::None, true);
    Apply("HealingBushEffect", unit, unit, 10, 0, 6.0f, Code::None, true);
    EXPECT_EQ(effects->GetEffects(unit, "HealingBushEffect").size(), 1u);
    EXPECT_EQ(Damage(unit), 40) << "the tie is dropped before it heals";
}

// The delay and the flight come to 0.3 + 0.4 = 0.7 s, so tick 7 is not yet past it and tick 8 is.
TEST_F(RoomObjectsTest, TheChestBombLandsAfterItsFlightAndStunsOnlyWhenItHurts) {
    auto author = Fighter(1, 0);
    auto target = Fighter(2, 10);
    Apply("ChestBombEffect", target, author, 10, 0, 3.0f);
    Tick(7);
    EXPECT_EQ(Damage(target), 0);
    Tick();
    EXPECT_EQ(Damage(target), 10) << "the first frame past 0.3 + 10 / 25 s";
    EXPECT_NE(Running(target, "StunEffect"), nullptr);
}

// The object gone between the start and the arrival: the walk ends as an
// interruption does, with the object lines, and uses nothing.
TEST_F(RoomObjectsTest, AnObjectRemovedMidWalkEndsTheWalkWithItsLines) {
    auto author = Fighter(1, -4);
    Apply("InteractWithObjectEffect", author, author, 1, 0, 6.0f);
    Tick(4);
    ASSERT_TRUE(author->usingObj);
    battle->InteractableObject = nullptr;
    // Capturing begins after the walk is under way, so the lines found belong to the frame that
    // notices the missing object.
    Log::Capture log;
    Tick();
    for (const char* part : {"OBJECT DEBUG: Autor ", "OBJECT DEBUG: Battle ", "OBJECT DEBUG: BTL ",
                             "OBJECT DEBUG: Interactable "})
        EXPECT_TRUE(log.ContainsPart(part)) << part;
    EXPECT_FALSE(author->usingObj);
    EXPECT_EQ(author->CurrentUsable(), nullptr);
    EXPECT_EQ(Running(author, "InteractWithObjectEffect"), nullptr);
}

// A shot that lives only the row's cooldown of 0.5 s: the bolt flies, but
// the behaviour is over before it lands.
TEST_F(RoomObjectsTest, ATurretShotOutlivedByItsFlightShowsTheBoltAndDealsNothing) {
    object.PosX = 0.0f, object.PosY = 0.0f;
    auto author = Fighter(1, -3);
    auto target = Fighter(2, 20);
    target->PosY = 0.0f;
    WatchRanged(author, "turret");
    Apply("TurretEffect", target, author, 10, 0, 0.5f);
    // Long enough to include the tenth tick, at which the same shot with a longer life strikes in
    // the test above.
    Tick(12);
    EXPECT_EQ(Seen("projectile").size(), 1u);
    EXPECT_EQ(Damage(target), 0);
    EXPECT_EQ(Running(target, "TurretEffect"), nullptr);
}

}  // namespace
