/*
 * Builds battles in memory, without a server or connections, and checks their life from placing
 * units through countdown, round and time-out to the release of the units. Tests make a config
 * with Arena, a battle with Room and units with Mob, then either call the battle directly or let
 * Start run and move the engine on with Frames. What happens is read from event handlers, captured
 * log lines and the battle's own fields. Engine time is shared by the whole fixture, so tests that
 * play several timed rounds call ResetEngine before each one. A plain Frames step is a tenth of a
 * second, which is why waits are written as ten times the seconds.
 */
#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/combat.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/managers_container.h"
#include "matchmaking/models/uno_result.h"
#include "platform/log/log.h"
#include "pve/pve.h"
#include "tests/support/battle_units.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace {

using Battle = Models::Battle;
using State = Battle::BattleState;
using Code = Definitions::AttributeCode;

Models::SpawnPoint Point(float x, float y, bool enabled = true) {
    Models::SpawnPoint p;
    p.Coords = {x, y};
    p.IsEnabled = enabled;
    return p;
}

// Side 1 at x -1, -2, -3; side 2 at x 1, 2, 3; y = the point's number.
Definitions::Battleconfig Arena(const std::string& name = "3v3 arena") {
    // The name is more than a label: a PvP battle takes its countdown from the mode found in it.
    // Tests that play a PvP round pass "arena", which matches no mode and gives the 7 s default
    // instead of the 12 s of a 3v3.
    Definitions::Battleconfig c;
    c.ID = 3;
    c.Name = name;
    c.Point11 = Point(-1, 11);
    c.Point12 = Point(-2, 12);
    c.Point13 = Point(-3, 13);
    c.Point21 = Point(1, 21);
    c.Point22 = Point(2, 22);
    c.Point23 = Point(3, 23);
    return c;
}

}  // namespace

// Adds the combat and bot managers to the unit fixture, and the helpers that build a battle and
// fill it.
class BattleRoomTest : public BattleUnitsFixture {
protected:
    void SetUp() override {
        BattleUnitsFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Combat>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Bots>());
    }
    std::shared_ptr<Battle> Room(const Definitions::Battleconfig& config, bool pvp = false) {
        // The battle is given the address of the caller's config, so callers keep the config in a
        // named local declared before the battle and never pass a temporary.
        auto battle = std::make_shared<Battle>(5, &config);
        battle->IsPvP = pvp;
        return battle;
    }
    std::shared_ptr<Entites::Unit> Mob(const std::shared_ptr<Battle>& battle, std::uint8_t team, bool doPos = true,
                                       int health = 100) {
        // Health is set before the unit is attached, so the battle sees the final value from the
        // start. With the default of 100, a Damage of 40 leaves the fraction 0.6. Attaching with
        // doPos also moves the unit to a spawn point and advances the counters, so the order of
        // Mob calls decides who stands where.
        auto unit = units->CreateUnit(BattleUnits::Monster(0, 0, 4), 0, 1.0f, 1.0f);
        unit->SetAttribute(Code::Health, health);
        battle->AttachUnit(0, unit, team, false, false, false, false, doPos);
        return unit;
    }
    // Every state notification a unit receives: (state code, enemies, PvE).
    static std::vector<std::tuple<int, int, bool>>& Listen(Entites::Unit& unit) {
        // Each list gets its own heap object because the handler holds a bare pointer to it and
        // the caller a reference. Both stay valid when keep grows and moves its elements, which
        // they would not if the lists were stored in keep by value.
        auto* seen = new std::vector<std::tuple<int, int, bool>>();
        keep.emplace_back(seen);
        unit.OnBattleStateChange.Add([seen](Entites::Unit&, std::int16_t s, std::int16_t e, bool p) {
            seen->emplace_back(s, e, p);
        });
        return *seen;
    }
    // Owns the lists handed out by Listen. It is static because Listen is, so it outlives a single
    // test and has to be emptied by hand in TearDown.
    static inline std::vector<std::unique_ptr<std::vector<std::tuple<int, int, bool>>>> keep;
    void TearDown() override {
        keep.clear();
        BattleUnitsFixture::TearDown();
    }
};

// The order in which the modes are tried decides, not their place in the name: "1v1 then 3v3"
// waits the 12 s of a 3v3 although 1v1 stands first, and "2v2 and 1v1" waits 11 s, not 9. A PvP
// name without a known mode, even an empty one, gives 7 s, and a battle that is not PvP has no
// countdown whatever its name says.
TEST_F(BattleRoomTest, TheCountdownGoesByTheFirstMatchingModeName) {
    struct Case {
        const char* name;
        bool pvp;
        double wait;
    } cases[] = {
        {"1v1 then 3v3", true, 12}, {"2v2 and 1v1", true, 11}, {"1v1", true, 9},
        {"open arena", true, 7},    {"3v3", false, 0},         {"", true, 7},
    };
    for (const auto& c : cases) {
        const auto config = Arena(c.name);
        EXPECT_EQ(Room(config, c.pvp)->CountdownSeconds(), c.wait) << c.name;
    }
}

// A PvP battle becomes Active after its countdown plus a 3 s pause, so a 2v2 needs 14 s. Others
// skip both and are Active almost at once.
TEST_F(BattleRoomTest, StartReachesActiveAfterTheCountdownAndThePvPPause) {
    struct Case {
        const char* name;
        bool pvp;
        double activeAfter;  // seconds
    } cases[] = {{"2v2", true, 11 + 3}, {"1v1", true, 9 + 3}, {"room", false, 0.1}};
    for (const auto& c : cases) {
        ResetEngine();
        const auto config = Arena(c.name);
        auto battle = Room(config, c.pvp);
        auto a = Mob(battle, 1);
        auto b = Mob(battle, 2);
        int starts = 0;
        a->OnBattleStart.Add([&] { ++starts; });
        battle->Start();
        // Just before the countdown and pause end, nothing is active.
        Frames(static_cast<int>(c.activeAfter * 10) - 1);
        EXPECT_NE(battle->State(), State::Active) << c.name;
        Frames(2);
        EXPECT_EQ(battle->State(), State::Active) << c.name;
        // The deadline counts from the moment of activation, not from Start. The tolerance covers
        // the one or two frames that may have passed since then.
        EXPECT_NEAR(battle->BattleDeadtime, engine().Time() + Battle::BattleDuration, 0.2) << c.name;
        // OnBattleStart belongs to the PvP path; a battle that is not PvP becomes Active without
        // raising it.
        EXPECT_EQ(starts, c.pvp ? 1 : 0) << c.name;
    }
}

// Both units are told the same thing, whichever side they are on. The second value is 1 only while
// each team has a living unit, so once b is dead even b's own team hears 0. The codes are 1 for
// Active and 2 for Paused, while Init and Unactive share 0 and can be told apart only by State or
// by the log line.
TEST_F(BattleRoomTest, TheStateSetterTellsEveryUnitItsCodeAndWhetherBothTeamsLive) {
    const auto config = Arena();
    auto battle = Room(config, true);
    auto a = Mob(battle, 1);
    auto b = Mob(battle, 2);
    auto& seenA = Listen(*a);
    auto& seenB = Listen(*b);
    Log::Capture log;
    struct Case {
        State state;
        bool killB;
        std::tuple<int, int, bool> told;
        const char* line;
    } cases[] = {
        {State::Paused, false, {2, 1, false}, "------------------Paused-------------------"},
        {State::Active, false, {1, 1, false}, "------------------Active-------------------"},
        {State::Init, false, {0, 1, false}, "------------------Init-------------------"},
        {State::Active, true, {1, 0, false}, "------------------Active-------------------"},
        {State::Unactive, true, {0, 0, false}, "------------------Unactive-------------------"},
    };
    for (const auto& c : cases) {
        // The cases run on one battle, so b stays dead for the Unactive case after it.
        if (c.killB) b->IsDead = true;
        seenA.clear();
        seenB.clear();
        battle->State(c.state);
        EXPECT_EQ(seenA, (std::vector{c.told})) << c.line;
        EXPECT_EQ(seenB, (std::vector{c.told})) << c.line;
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(BattleRoomTest, ACompletedPvERoomStartsInactiveAfterTwoNotices) {
    auto config = Arena("room");
    auto battle = Room(config, false);
    battle->isRoom = true;
    auto a = Mob(battle, 1);
    auto& seen = Listen(*a);
    auto* pve = App::Manager<Managers::PvE>();
    // The battle's progress is found through the PvE manager: a level whose current room points at
    // this battle. With Completed set on that room, Start passes through Active and ends in
    // Unactive instead of leaving a fight running.
    auto level = std::make_shared<Managers::PvE::MapLevelProgress>();
    auto room = std::make_shared<Managers::PvE::RoomProgress>();
    room->Battle = battle;
    room->Completed = true;
    level->CurrentRoom = room;
    level->rooms.push_back(room);
    pve->levels.push_back(level);
    battle->Start();
    Frames(3);
    EXPECT_EQ(battle->State(), State::Unactive);
    // First Active (code 1), then Unactive (code 0). The middle value is 0 both times because
    // nobody was placed on side 2.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool>>{{1, 0, true}, {0, 0, true}}));
    // A room battle has no tracker: no round timer ever reaches the unit.
    int timers = 0;
    a->OnTimerSend.Add([&](std::int32_t) { ++timers; });
    Frames(30);
    EXPECT_EQ(timers, 0);
}

TEST_F(BattleRoomTest, TheTimeOutKillsOnlyTheLivingUnitsOfTheWeakerSide) {
    struct Case {
        int damage1, damage2;  // taken per unit of side 1 and side 2
        bool side1Dies, side2Dies;
    } cases[] = {
        {10, 10, true, false},  // equal fractions: side 1 loses
        {10, 40, false, true},
        {40, 10, true, false},
    };
    for (const auto& c : cases) {
        ResetEngine();
        const auto config = Arena("arena");
        auto battle = Room(config, true);
        auto a1 = Mob(battle, 1);
        auto a2 = Mob(battle, 1);
        auto b1 = Mob(battle, 2);
        auto b2 = Mob(battle, 2);
        for (auto& u : {a1, a2}) u->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, c.damage1);
        for (auto& u : {b1, b2}) u->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, c.damage2);
        // One unit of the losing side is dead already: it must not die again.
        auto& already = c.side1Dies ? a2 : b2;
        // The flag is set before the death handlers are added below, so the count holds only the
        // deaths that the time-out causes.
        already->IsDead = true;
        int deaths = 0, teamKills = 0;
        for (auto& u : {a1, a2, b1, b2}) u->OnDeath.Add([&](Entites::Unit&) { ++deaths; });
        battle->OnTeamKill.Add([&](Battle&, std::uint8_t) { ++teamKills; });
        std::vector<int> timers;
        a1->OnTimerSend.Add([&](std::int32_t t) { timers.push_back(t); });
        battle->Start();
        // 7 s of countdown for a name without a mode, 3 s of PvP pause, and half a second to be
        // surely Active. The 71 s that follow reach past the end of the round.
        Frames(10 * (7 + 3) + 5);
        ASSERT_EQ(battle->State(), State::Active);
        Frames(10 * 71);
        EXPECT_EQ(a1->IsDead, c.side1Dies) << c.damage1 << "/" << c.damage2;
        EXPECT_EQ(b1->IsDead, c.side2Dies) << c.damage1 << "/" << c.damage2;
        EXPECT_EQ(deaths, 1) << "only the one living unit of the losing side dies";
        EXPECT_EQ(teamKills, 1);
        ASSERT_TRUE(battle->unoReso);
        // The losing side's fill is forced to 0 even though its living unit had most of its health
        // left when the time ran out.
        EXPECT_EQ(c.side1Dies ? battle->unoReso->fill1 : battle->unoReso->fill2, 0.0f);
        ASSERT_FALSE(timers.empty());
        EXPECT_EQ(timers.front(), 68);  // the whole seconds left, about once a second
        Frames(35);
        EXPECT_TRUE(battle->Units.empty()) << "finished 3 s after the time-out";
    }
}

// A concede kills without damage: the fallen side's fill must still drop to 0
// at once, or the tracker would wait out the round and kill the other side.
TEST_F(BattleRoomTest, ASideKilledWithoutDamageLosesInTheFrameItFalls) {
    for (const bool side1Falls : {true, false}) {
        ResetEngine();
        const auto config = Arena("arena");
        auto battle = Room(config, true);
        auto a = Mob(battle, 1);
        auto b = Mob(battle, 2);
        // The side that falls took less damage, so the fills alone favour it.
        (side1Falls ? b : a)->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 40);
        (side1Falls ? a : b)->SetCombatAttribute(Definitions::CombatAttributeCode::Damage, 10);
        battle->Start();
        // The extra 1.5 s let the tracker create unoReso and compute the fills once, so the drop
        // to 0 below is a real change and not a starting value.
        Frames(10 * (7 + 3) + 15);
        ASSERT_EQ(battle->State(), State::Active);
        ASSERT_TRUE(battle->unoReso);
        ASSERT_GT(battle->unoReso->fill1, 0.0f);
        int deaths = 0;
        for (auto& u : {a, b}) u->OnDeath.Add([&](Entites::Unit&) { ++deaths; });
        (side1Falls ? a : b)->ForceDeath();
        // Two frames are far less than the time left in the round, so a result seen here cannot
        // come from the time-out.
        Frames(2);
        const float fallen = side1Falls ? battle->unoReso->fill1 : battle->unoReso->fill2;
        const float standing = side1Falls ? battle->unoReso->fill2 : battle->unoReso->fill1;
        EXPECT_EQ(fallen, 0.0f) << "side 1 falls: " << side1Falls;
        // The standing side keeps its true share, (100 - 40) / 100 = 0.6. The fallen side would
        // still show 0.9 if only damage counted, and would then win the comparison.
        EXPECT_FLOAT_EQ(standing, 0.6f) << "side 1 falls: " << side1Falls;
        EXPECT_TRUE(battle->isStop);
        Frames(35);
        EXPECT_EQ(deaths, 1) << "nobody else is killed";
        EXPECT_FALSE((side1Falls ? b : a)->IsDead);
        EXPECT_TRUE(battle->Units.empty()) << "finished 3 s after the fall";
    }
}

// Zero health is not the same as being dead: the unit is never marked as such. The tracker has no
// share to compute for side 1 and ends before its first timer, so 80 s later nobody has been
// killed and both units are still in the battle.
TEST_F(BattleRoomTest, ASideWithoutHealthEndsTheTrackerWithoutATimeOut) {
    const auto config = Arena("arena");
    auto battle = Room(config, false);
    auto a = Mob(battle, 1, true, 0);
    auto b = Mob(battle, 2);
    int timers = 0;
    a->OnTimerSend.Add([&](std::int32_t) { ++timers; });
    battle->Start();
    Frames(10 * 80);
    EXPECT_EQ(timers, 0);
    EXPECT_FALSE(a->IsDead);
    EXPECT_FALSE(b->IsDead);
    EXPECT_EQ(battle->Units.size(), 2u);
}

// A unit stops holding its team when it is dead, or when it is immortal and not caged. A caged
// immortal still counts as standing, so the team is not out.
TEST_F(BattleRoomTest, ATeamIsOutWhenEachOfItsUnitsInTheRoomIsDeadOrImmortalUncaged) {
    struct Case {
        const char* what;
        bool secondImmortal, secondCaged, secondRemoved;
        bool out;
    } cases[] = {
        {"both dead", false, false, false, true},
        {"the other immortal", true, false, false, true},
        {"the other immortal but caged", true, true, false, false},
        {"the other alive", false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto config = Arena();
        auto battle = Room(config);
        auto a = Mob(battle, 1);
        auto a2 = Mob(battle, 1);
        auto b = Mob(battle, 2);
        int kills = 0;
        // The event carries the number of the team that was wiped out, not of the winner.
        battle->OnTeamKill.Add([&](Battle&, std::uint8_t team) {
            EXPECT_EQ(team, 1);
            ++kills;
        });
        if (c.secondImmortal) a2->IsImmortal(true);
        a2->isCaged = c.secondCaged;
        if (std::string(c.what) == "both dead") a2->ForceDeath();
        // This death comes last because the check for a lost team runs when a unit dies; the other
        // unit's state has to be in place by then. In the "both dead" case the earlier death of a2
        // raises nothing, since a still lives, so the count stays at one.
        a->ForceDeath();
        EXPECT_EQ(kills, c.out ? 1 : 0) << c.what;
        if (c.out) {
            EXPECT_EQ(battle->LastDeadUnit.lock(), a) << c.what;
        }
    }
}

TEST_F(BattleRoomTest, AUnitThatLeftCannotEndTheBattle) {
    const auto config = Arena();
    auto battle = Room(config);
    auto a = Mob(battle, 1);
    auto b = Mob(battle, 2);
    int kills = 0, deaths = 0;
    battle->OnTeamKill.Add([&](Battle&, std::uint8_t) { ++kills; });
    battle->OnUnitDeath.Add([&](Entites::Unit&) { ++deaths; });
    Log::Capture log;
    // RemoveUnit takes the unit out of the room but leaves the battle's death handler on it, so
    // OnUnitDeath is still raised for it later.
    battle->RemoveUnit(a);
    EXPECT_TRUE(log.Contains("RemoveUnitGhoul"));
    a->ForceDeath();
    EXPECT_EQ(deaths, 1) << "the handler stays";
    EXPECT_EQ(kills, 0) << "no team of the room is left empty by it";
    // Team 1 has been empty since the removal, yet only the death of a unit that is still in the
    // room leads to a team kill.
    b->ForceDeath();
    EXPECT_EQ(kills, 1);
}

// Each death becomes LastDeadUnit, and the one it replaces moves to LastDeadUnit2 here because it
// was on the other team. After b and then a, the pair reads a, b.
TEST_F(BattleRoomTest, TheSecondLastDeadIsTheFormerLastOfTheOtherTeam) {
    const auto config = Arena();
    auto battle = Room(config);
    auto a = Mob(battle, 1);
    auto b = Mob(battle, 2);
    b->ForceDeath();
    a->ForceDeath();
    EXPECT_EQ(battle->LastDeadUnit.lock(), a);
    EXPECT_EQ(battle->LastDeadUnit2.lock(), b);
}

// Three attaches bring in two units: the repeat of the player is dropped whole, so it neither
// joins again nor changes team nor adds a second log. Only the player gets an entry in UnitLogs,
// under the id it was attached with; the bot goes into Bots instead.
TEST_F(BattleRoomTest, AttachingRecordsStaffBotsAndPlayerLogsOnce) {
    const auto config = Arena();
    auto battle = Room(config);
    auto record = std::make_shared<Models::Account>();
    record->ID = 4;
    auto player = units->CreateUnit(std::make_shared<Entites::Account>(record), Knight("Anna", 0, 31));
    auto bot = units->CreateUnit(nullptr, Knight("Bob", 0, 32));
    int joins = 0;
    battle->OnUnitJoin.Add([&](Entites::Unit&) { ++joins; });
    battle->AttachUnit(31, player, 1, false, false, false, false, true);
    battle->AttachUnit(31, player, 2, false, true, false, false, true);
    battle->AttachUnit(0, bot, 2, true, true, false, false, true);
    EXPECT_EQ(joins, 2);
    EXPECT_EQ(player->Team, 1) << "the second attach is ignored";
    EXPECT_TRUE(battle->BattleWithStaff);
    ASSERT_EQ(battle->UnitLogs.size(), 1u);
    EXPECT_EQ(battle->UnitLogs[0].ID, 31);
    ASSERT_EQ(battle->Bots.size(), 1u);
    EXPECT_EQ(battle->Bots[0].lock(), bot);
    EXPECT_TRUE(bot->IsBot);
    EXPECT_EQ(battle->Units.size(), 2u);
}

// The sides count separately, so mixing the teams does not disturb either sequence. Team 2 goes
// 21, 22, 23 and then starts over at 21.
TEST_F(BattleRoomTest, SpawnPointsFollowTheCountersAndWrap) {
    auto config = Arena();
    auto battle = Room(config);
    struct Case {
        std::uint8_t team;
        float x, y;
    } cases[] = {{1, -1, 11}, {2, 1, 21}, {2, 2, 22}, {1, -2, 12}, {2, 3, 23}, {2, 1, 21}, {1, -3, 13}};
    for (const auto& c : cases) {
        auto unit = Mob(battle, c.team);
        EXPECT_EQ(unit->DefaultPosX, c.x) << int(c.team);
        EXPECT_EQ(unit->DefaultPosY, c.y) << int(c.team);
        EXPECT_EQ(unit->PosX, c.x);
        EXPECT_FALSE(unit->Flip) << "turned by where it stood before the move; its proxy turns it later";
    }
    // Team 1 past three placements takes the first point no living ally holds.
    battle->Units.front().lock()->IsDead = true;
    // The front unit was the first one attached and stood on point 11. Dead, it no longer holds
    // the place, so the search gives 11 again although the points have all been used once.
    auto fourth = Mob(battle, 1);
    EXPECT_EQ(fourth->DefaultPosY, 11);
}

TEST_F(BattleRoomTest, SpawnFallbacksWhenPointsAreMissing) {
    Log::Capture log;
    // No side-1 points: the fixed rule, with its line.
    auto none = Arena();
    // Only side 1's points are turned off, but the whole battle falls back to the fixed rule: team
    // 2 lands at x 2, not on its own enabled point at x 1. The y of a team-2 unit varies between 0
    // and 2, so only its range is checked.
    none.Point11.IsEnabled = none.Point12.IsEnabled = none.Point13.IsEnabled = false;
    auto battle = Room(none);
    auto u1 = Mob(battle, 1);
    auto u2 = Mob(battle, 2);
    EXPECT_EQ(u1->PosX, 0.0f);
    EXPECT_EQ(u2->PosX, 2.0f);
    EXPECT_GE(u2->PosY, 0.0f);
    EXPECT_LE(u2->PosY, 2.0f);
    EXPECT_EQ(u2->DefaultPosY, u2->PosY);
    EXPECT_TRUE(log.Contains("Spawners not found in battle definition"));

    // No side-2 points: team 2 places by the same rule instead of reading past the list.
    auto noRight = Arena();
    noRight.Point21.IsEnabled = noRight.Point22.IsEnabled = noRight.Point23.IsEnabled = false;
    auto right = Room(noRight);
    auto r = Mob(right, 2);
    EXPECT_EQ(r->PosX, 2.0f);

    // A creator box without a third side-2 point takes the last there is.
    auto two = Arena();
    two.Point23.IsEnabled = false;
    auto boxRoom = Room(two);
    auto box = units->CreateUnit(BattleUnits::Monster(0, 0, 4), 0, 1.0f, 1.0f);
    // The seventh argument marks the box, which wants the third point of side 2 whatever the
    // counter says. With two points left it gets (2, 22), where an ordinary first unit of team 2
    // would get (1, 21).
    boxRoom->AttachUnit(0, box, 2, false, false, false, true, true);
    EXPECT_EQ(box->DefaultPosX, 2.0f);
    EXPECT_EQ(box->DefaultPosY, 22.0f);

    // Team 1 past three placements, with every point held by its living
    // allies, takes the first point.
    // (Two points share their place, so two allies can hold all three.)
    auto shared = Arena();
    shared.Point12 = shared.Point11;
    auto full = Room(shared);
    // Placed on (-1, 11) and then marked dead. The next unit gets the second point, which is the
    // same place, and the third gets (-3, 13), so the two living allies cover all the points when
    // the fourth arrives.
    Mob(full, 1)->IsDead = true;
    Mob(full, 1);
    Mob(full, 1);
    ASSERT_EQ(full->Spawn.FirstTeamCount, 3);
    auto extra = Mob(full, 1);
    EXPECT_EQ(extra->DefaultPosY, 11.0f);
    EXPECT_EQ(extra->PosX, -1.0f);
}

// The enabled points close up without a gap: index 1 is now the point with y 13, so a team's
// second unit would stand there.
TEST_F(BattleRoomTest, ADisabledPointIsLeftOutOfItsSide) {
    auto config = Arena();
    config.Point12.IsEnabled = false;
    Models::SpawnPoints spawn(&config);
    ASSERT_EQ(spawn.FirstTeamSpawnPoints.size(), 2u);
    EXPECT_EQ(spawn.FirstTeamSpawnPoints[0].Y(), 11.0f);
    EXPECT_EQ(spawn.FirstTeamSpawnPoints[1].Y(), 13.0f);
    EXPECT_EQ(spawn.SecondTeamSpawnPoints.size(), 3u);
    EXPECT_EQ(spawn.FirstTeamCount, 0);
}

TEST_F(BattleRoomTest, FinishReleasesTheUnitsAndTheirDeathsCountNoMore) {
    const auto config = Arena();
    auto battle = Room(config);
    auto a = Mob(battle, 1);
    auto b = Mob(battle, 2);
    // Set by hand, as no staff was attached, so that the check below shows Finish clearing it.
    battle->BattleWithStaff = true;
    int kills = 0;
    battle->OnTeamKill.Add([&](Battle&, std::uint8_t) { ++kills; });
    battle->Finish();
    EXPECT_TRUE(battle->Units.empty());
    EXPECT_TRUE(battle->Bots.empty());
    EXPECT_TRUE(battle->UnitLogs.empty());
    EXPECT_EQ(battle->State(), State::Unactive);
    EXPECT_EQ(battle->Spawn.FirstTeamCount, 0);
    EXPECT_EQ(battle->Spawn.SecondTeamCount, 0);
    EXPECT_FALSE(battle->BattleWithStaff);
    // The test's own pointer keeps the unit alive after the battle has let go of it, so it can
    // still die, but that death no longer ends a team.
    a->ForceDeath();
    EXPECT_EQ(kills, 0);
}

// The second argument is the unit to be placed, and null asks for one not yet in the battle. Three
// living units fill team 1, while CanPlaceEnemy is already refused at two living enemies.
TEST_F(BattleRoomTest, PlacementChecksCountLivingUnitsOtherThanTheOneAsked) {
    const auto config = Arena();
    auto battle = Room(config);
    // Team 2 first: a team-2 placement wraps side 1's counter.
    auto b = Mob(battle, 2);
    auto b2 = Mob(battle, 2);
    auto a = Mob(battle, 1);
    auto a2 = Mob(battle, 1);
    auto a3 = Mob(battle, 1);
    ASSERT_EQ(battle->Spawn.FirstTeamCount, 3);
    EXPECT_TRUE(battle->CanPlace(a, b)) << "team 2 always";
    EXPECT_FALSE(battle->CanPlace(a, nullptr)) << "three living team-1 units";
    EXPECT_TRUE(battle->CanPlace(a, a3)) << "the unit asked about is not counted";
    a2->IsDead = true;
    // With a2 dead, two living units remain on team 1, one below the limit.
    EXPECT_TRUE(battle->CanPlace(a, nullptr));
    EXPECT_FALSE(battle->CanPlaceEnemy(a, nullptr));
    // Leaving out b2 makes b the only enemy counted. The death of b has the same effect below,
    // where b2 is the one that remains.
    EXPECT_TRUE(battle->CanPlaceEnemy(a, b2));
    b->IsDead = true;
    EXPECT_TRUE(battle->CanPlaceEnemy(a, nullptr));
}

TEST_F(BattleRoomTest, ReinitRefreshesTheHealthBarsWithAZeroChange) {
    const auto config = Arena();
    auto battle = Room(config);
    auto a = Mob(battle, 1);
    std::vector<std::tuple<int, Entites::Unit*>> seen;
    a->OnHealthChanged.Add([&](Entites::Unit&, std::int32_t amount, Entites::Unit* author, std::uint8_t) {
        seen.emplace_back(amount, author);
    });
    battle->ReinitUnit(a);
    // The change is 0 and names the unit itself as author, so listeners redraw the bar without any
    // health being gained or lost.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, Entites::Unit*>>{{0, a.get()}}));
}

// An effect id without a row must not stop the battle from starting; it costs one log line. An id
// of 0 is passed over without even that.
TEST_F(BattleRoomTest, SideEffectsWithMissingRowsAreSkippedWithALine) {
    const auto config = Arena();
    auto battle = Room(config);
    Mob(battle, 1);
    battle->leftEffects = {0, -3, 999};
    battle->rightEffects = {998};  // no unit on side 2 either
    Log::Capture log;
    battle->Start();
    Frames(2);
    EXPECT_TRUE(log.ContainsPart("Side effect 999 skipped"));
    EXPECT_TRUE(log.ContainsPart("Side effect 998 skipped"));
    EXPECT_FALSE(log.ContainsPart("Side effect 0 skipped"));
    EXPECT_FALSE(log.ContainsPart("thwbbb"));
}

// The seed depends on nothing but its two arguments: the same pair gives the same seed again, and
// changing either one gives a different one.
TEST_F(BattleRoomTest, EachBattleDrawsFromItsOwnSeed) {
    EXPECT_EQ(Battle::SeedFor(42, 3), Battle::SeedFor(42, 3));
    EXPECT_NE(Battle::SeedFor(42, 3), Battle::SeedFor(42, 4));
    EXPECT_NE(Battle::SeedFor(42, 3), Battle::SeedFor(43, 3));
}

TEST_F(BattleRoomTest, TheDeadlineAndTrackerKeepTheFrameAfterWeeksOfUptime) {
    // Twenty days in one frame: a float clock would step by 0.125 s here.
    Frames(1, 20.0f * 24 * 3600);
    const auto config = Arena("arena");
    auto battle = Room(config, false);
    auto a = Mob(battle, 1);
    Mob(battle, 2);
    std::vector<int> timers;
    a->OnTimerSend.Add([&](std::int32_t t) { timers.push_back(t); });
    battle->Start();
    Frames(1);
    // Exact equality is meant: this battle is Active after its first frame, and the deadline is
    // set from the same clock reading that the test sees.
    EXPECT_EQ(battle->BattleDeadtime - engine().Time(), Battle::BattleDuration);
    Frames(10 * 5);
    // Five seconds give consecutive whole numbers. With time moving in steps of 0.125 s instead of
    // 0.1 s, the seconds would drift and a value could be missed or come early.
    EXPECT_EQ(timers, (std::vector<int>{68, 67, 66, 65}));
}
