/*
 * Drives effects that answer a change of health: units take exact blows, the clock moves in steps
 * of 0.1 s, and the tests read damage, immortality, attributes, log lines and events. Most tests
 * apply one effect to a unit as its own author, then either call Hit, which goes through
 * TakeDamage, or write the Damage attribute directly to set an absolute level. Fighters have 100
 * health unless a test gives its own, so with them a point of damage is one percent. Loops that
 * reuse the fixture's battle call Fresh before each case, so that earlier units take no part.
 */
#include "effects/health_watchers.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "effects/hysteresis_bonus.h"
#include "platform/log/log.h"
#include "pve/pve.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HealthWatchersTest : public RangedEffectsFixture {
public:
    // A new clock, nothing seen, and none of the units before in the battle.
    void Fresh() {
        Restart();
        seen.clear();
        battle->Units.clear();
    }
    void TearDown() override {
        // The revival flag is the server's: never left set for the next test.
        Tick(20);
        // The base teardown comes last: the 2 s above still need the fixture's clock and managers
        // to finish a running revival.
        RangedEffectsFixture::TearDown();
    }
    // The blow has no author, so whatever follows comes from the watcher on the struck unit and
    // not from an attacker.
    void Hit(const UnitPtr& unit, int amount) { unit->TakeDamage(amount, 0, nullptr); }
};

// Value 2 gives two lives and SecondValue 50 the health given back. Each round runs 1.6 s: the
// lethal hit at 0 s, a blow without effect at 0.3 s, the heal seen at 0.6 s and mortality again by
// 1.6 s.
TEST_F(HealthWatchersTest, ASecondLifeRevivesTwiceAndTheThirdLethalHitKills) {
    auto unit = Fighter(1, 0);
    Apply("SecondLifeEffect", unit, unit, 2, 50, 6.0f, Code::None, false, true);
    for (int life = 1; life <= 2; ++life) {
        SCOPED_TRACE(life);
        Hit(unit, 100);
        EXPECT_FALSE(unit->IsDead);
        EXPECT_TRUE(unit->IsImmortal());
        Tick(3);
        Hit(unit, 100);  // during the revival: nothing, and no life used
        EXPECT_EQ(Damage(unit), 100);
        Tick(3);
        EXPECT_EQ(Damage(unit), 50) << "+50 at 0.5 s";
        EXPECT_TRUE(unit->IsImmortal());
        Tick(10);
        EXPECT_FALSE(unit->IsImmortal()) << "mortal 1.5 s after the hit";
        // Leaves the unit at 50 + 40 = 90 damage, so the next hit of 100 overshoots. The damage is
        // still expected to read 100 and not 190, so a lethal hit is held at the maximum health.
        Hit(unit, 40);
    }
    Hit(unit, 100);
    EXPECT_TRUE(unit->IsDead);
}

// A revival on one unit holds back no other unit's: the flag is each unit's.
TEST_F(HealthWatchersTest, EachUnitsRevivalIsItsOwn) {
    auto first = Fighter(1, 0);
    auto second = Fighter(2, 3);
    Apply("SecondLifeEffect", first, first, 1, 50, 6.0f, Code::None, false, true);
    Apply("SecondLifeEffect", second, second, 1, 50, 6.0f, Code::None, false, true);
    Hit(first, 100);
    // Half a second in, the first unit is still inside its revival, which keeps it immortal until
    // 1.5 s. The second lethal hit therefore falls while the first routine is running.
    Tick(5);
    Hit(second, 100);
    EXPECT_FALSE(first->IsDead);
    EXPECT_FALSE(second->IsDead) << "revived while the first one's revival runs";
    Tick(20);
    EXPECT_FALSE(first->InRevival);
    EXPECT_FALSE(second->InRevival);
}

TEST_F(HealthWatchersTest, ASecondWindHealsOnceAndFollowsTheMaximumHealth) {
    auto unit = Fighter(1, 0);
    int phoenix = 0;
    unit->OnPhoenixDeath.Add([&](Entites::Unit&) { ++phoenix; });
    unit->Name = "wind";
    Log::Capture log;
    Apply("SecondWindEffect", unit, unit, 30, 0, 6.0f, Code::None, false, true);
    // The maximum is raised after the effect was applied, so a threshold stored at the start would
    // still be 99 and the hit of 119 would set it off. One that follows the maximum waits until
    // damage passes 119.
    unit->SetAttribute(Code::Health, 120);
    Hit(unit, 119);
    EXPECT_EQ(phoenix, 0) << "the threshold is 119 now";
    // 119 + 1 = 120 uses up the whole health, the wind gives 30 back and 90 damage remains. The
    // later hit of 90 would reach 180, and with the wind spent it kills.
    Hit(unit, 1);
    EXPECT_FALSE(unit->IsDead);
    EXPECT_EQ(Damage(unit), 90);
    EXPECT_EQ(phoenix, 1);
    EXPECT_TRUE(log.Contains("wind   "));
    Hit(unit, 90);
    EXPECT_TRUE(unit->IsDead) << "it fires once";
}

// Each heal gives 10 back, so the expected damage is the sum of the hits less 10 for each quarter
// passed. The first case runs 26 to 16, 56 to 46, then 86 to 76.
TEST_F(HealthWatchersTest, DemonicProtectionHealsAtEachLostQuarterInOrder) {
    const struct {
        const char* what;
        std::vector<int> hits;
        // The second case shows the order. At 80 damage the 25 watcher heals to 70, the 50 watcher
        // to 60, and 60 is no longer past 75, so two heals are given. Asking the 75 watcher first
        // would give three and leave 50.
        int damage;
    } cases[] = {{"past 25, then 50, then 75", {26, 40, 40}, 26 + 40 + 40 - 3 * 10},
                 {"one hit from 20 to 80: the 25 watcher first, then 50 still past", {20, 60}, 80 - 2 * 10},
                 {"two past 25: it fires once", {26, 10}, 26 + 10 - 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        auto unit = Fighter(1, 0);
        Apply("DemonicProtectionEffect", unit, unit, 10, 0, 6.0f, Code::None, false, true);
        for (int hit : c.hits) Hit(unit, hit);
        EXPECT_EQ(Damage(unit), c.damage);
    }
}

TEST_F(HealthWatchersTest, DemonicPowerFiresOncePastThreeQuartersForItsDuration) {
    auto unit = Fighter(1, 0, {{Code::Strength, 50}, {Code::PhysicalAmplify, 0}, {Code::MagicAmplify, 0}});
    std::vector<std::string> skins;
    // Each skin change is kept as the bone's name with + for on and - for off, so the last
    // character of the last entry tells whether the skin was taken off in the end.
    unit->OnChangeSkin.Add([&](Entites::Unit&, const std::string& bone, const std::string&, bool on) {
        skins.push_back(bone + (on ? "+" : "-"));
    });
    // Value 20 is a percentage of the named attribute: 20% of 50 Strength makes the bonus of 10 on
    // both amplifies.
    Apply("DemonicPowerEffect", unit, unit, 20, 0, 8.0f, Code::Strength, false, true);
    Hit(unit, 75);
    EXPECT_EQ(unit->Attribute(Code::PhysicalAmplify), 0);
    Hit(unit, 1);
    EXPECT_EQ(unit->Attribute(Code::PhysicalAmplify), 10);
    EXPECT_EQ(unit->Attribute(Code::MagicAmplify), 10);
    // Brings the damage from 76 down to 26, and the next hit takes it to 76 again. That second
    // crossing of 75 must leave the bonus at 10 and not make it 20.
    unit->TakeHeal(50, 0, unit.get());
    Hit(unit, 50);
    EXPECT_EQ(unit->Attribute(Code::PhysicalAmplify), 10) << "never twice";
    // No time has passed since the crossing, so 81 steps are 8.1 s, one step beyond the duration
    // of 8 s.
    Tick(81);
    EXPECT_EQ(unit->Attribute(Code::PhysicalAmplify), 0) << "8 s later";
    EXPECT_FALSE(skins.empty());
    EXPECT_EQ(skins.back().back(), '-');
}

TEST_F(HealthWatchersTest, TheBlackBoxRollsAtThirtyAndSixtyPercentInOneChangeToo) {
    auto unit = Fighter(1, 0, {{Code::Health, 1000}});
    Apply("BlackBoxEffect", unit, unit, 5, 100, 6.0f, Code::None, false, true);
    // A single change from 0 to 700 of 1000 crosses both 300 and 600, so both thresholds have to
    // be handled within one event.
    Hit(unit, 700);
    EXPECT_EQ(effects->GetEffects(unit, "BlessingEffect").size(), 1u) << "one blessing replaced by the second";
    auto blessing = Running(unit, "BlessingEffect");
    ASSERT_NE(blessing, nullptr);
    EXPECT_EQ(blessing->Value, 5);
}

TEST_F(HealthWatchersTest, TheUnkillableBossIsKnockedOutUnderItsMinimumAndNeverDies) {
    auto boss = Fighter(2, 0, {{Code::Health, 1000}});
    auto hero = Fighter(1, 2);
    // Value 2 and SecondValue 5 count in tenths of the maximum health: the boss falls under 200
    // left and would rise with 500.
    Apply("ItWillNotDieEffect", boss, boss, 2, 5, 6.0f, Code::Health, false, true);
    Hit(boss, 750);
    EXPECT_FALSE(boss->IsImmortal());
    // The bleed is put on between the two hits, while the boss is still above its minimum, so that
    // the fall has a negative effect to cancel.
    Apply("BleedingEffect", boss, hero, 1, 0, 6.0f);
    Hit(boss, 100);
    EXPECT_TRUE(boss->IsImmortal()) << "150 left is under 200";
    EXPECT_EQ(Running(boss, "BleedingEffect"), nullptr) << "negatives cancelled";
    Hit(boss, 5000);
    EXPECT_FALSE(boss->IsDead);
    Tick(11);
    EXPECT_TRUE(boss->Interrupted()) << "knocked out one second later";
}

// 1000 health, Value 2 and SecondValue 5 of health: down under 200, up
// with 500 once any room of the run is completed, and only once.
TEST_F(HealthWatchersTest, TheUnkillableBossRisesWhenARoomOfItsRunIsCompleted) {
    // Registered only if absent, so a manager already in the container is kept and the pointer
    // taken next can be used without a test for null.
    if (!App::Manager<Managers::PvE>()) ManagersContainer::RegisterManager(std::make_unique<Managers::PvE>());
    auto* pve = App::Manager<Managers::PvE>();
    auto run = std::make_shared<Managers::PvE::MapLevelProgress>();
    // Two rooms are needed to show that any of them will do: the boss fights in the first, and the
    // test completes the last.
    for (int i = 0; i < 2; ++i) run->rooms.push_back(std::make_shared<Managers::PvE::RoomProgress>());
    run->CurrentRoom = run->rooms.front();
    // Ties the run to the boss's battle, which is how the effect can tell which run's rooms to
    // listen to. Without a run no handler is added, as a later test shows.
    run->CurrentRoom->Battle = battle;
    pve->levels.push_back(run);
    auto boss = Fighter(2, 0, {{Code::Health, 1000}});
    Apply("ItWillNotDieEffect", boss, boss, 2, 5, 6.0f, Code::Health, false, true);
    Log::Capture log;
    Hit(boss, 850);
    Tick(11);
    ASSERT_TRUE(boss->Interrupted());
    EXPECT_EQ(log.Count("RoomCompleted!!!"), 2) << "a rise handler on each room of the run";
    battle->Units.clear();  // a room trigger took it out while it was down
    run->rooms.back()->OnComplete.Invoke();
    Tick(3);
    EXPECT_FALSE(boss->Interrupted());
    EXPECT_FALSE(boss->IsImmortal());
    EXPECT_EQ(1000 - Damage(boss), 500);
    EXPECT_TRUE(battle->Contains(*boss)) << "back in its battle";
    // Completing one room must also take the handler off the other one, or a later completion
    // could raise the boss a second time.
    for (const auto& room : run->rooms) EXPECT_FALSE(room->OnComplete.HasSubscribers()) << "removed from every room";
    // The manager can outlive this test, so the run is taken out of its list again and later
    // battles do not find it.
    std::erase(pve->levels, run);
}

TEST_F(HealthWatchersTest, TheHeartOfLightSwitchesAtHalfHealthInDoublePrecision) {
    auto unit = Fighter(1, 0, {{Code::Intelligence, 100}, {Code::HealAmplify, 0}});
    Apply("HeartOfLightEffect", unit, unit, 10, 0, 6.0f, Code::Intelligence, false, true);
    // Each pair is the damage set and the amplify then expected, 10% of 100 Intelligence or
    // nothing. The bonus comes on past 50, goes off below 50 and stays as it was at exactly 50, so
    // the order of the steps matters.
    const std::pair<int, int> steps[] = {{51, 10}, {50, 10}, {49, 0}, {60, 10}, {40, 0}};
    for (auto [damage, amplify] : steps) {
        unit->SetCombatAttribute(CombatCode::Damage, damage);
        EXPECT_EQ(unit->Attribute(Code::HealAmplify), amplify) << "damage " << damage;
    }
}

TEST_F(HealthWatchersTest, ThePowerOfDarknessAddsAStepBelowHalfAndAnotherBelowAQuarter) {
    auto unit = Fighter(1, 0, {{Code::Intelligence, 100}});
    Apply("PowerOfDarknessEffect", unit, unit, 10, 5, 6.0f, Code::Intelligence, false, true);
    // At 80 damage 20 health is left, below a quarter, and both steps count: 2 x 10 amplify and 2
    // x 5 resistance. At 60 one step is left, at 40 none. The first write jumps over both limits
    // at once.
    const std::pair<int, int> steps[] = {{80, 20}, {60, 10}, {40, 0}};
    for (auto [damage, amplify] : steps) {
        unit->SetCombatAttribute(CombatCode::Damage, damage);
        EXPECT_EQ(unit->Attribute(Code::DarkDamageAmplify), amplify) << "damage " << damage;
        EXPECT_EQ(unit->Attribute(Code::DarkDamageResistance), amplify / 2) << "damage " << damage;
    }
}

// A revived unit removed before its routine ends leaves the server's one
// revival free again.
TEST_F(HealthWatchersTest, ARevivalWhoseUnitIsRemovedFreesTheNextOne) {
    auto first = Fighter(1, 0);
    auto second = Fighter(2, 3);
    first->Name = "first";
    Apply("SecondLifeEffect", first, first, 1, 50, 6.0f, Code::None, false, true);
    Apply("SecondLifeEffect", second, second, 1, 50, 6.0f, Code::None, false, true);
    Log::Capture log;
    Hit(first, 100);
    // The ID is copied now because the handle is given up before RemoveUnit needs it.
    const auto id = first->ID;
    effects->CancelEffectsAll(first);
    battle->Units.clear();
    // The test's own reference has to go as well, after the effects and the battle's list, or the
    // unit would live on and could still be revived.
    first.reset();
    units->RemoveUnit(id);
    // A revival heals 0.5 s after the hit, so 0.6 s is enough for the line to appear if the
    // routine still had a unit. The second unit gets the same 0.6 s and does print it.
    Tick(6);
    EXPECT_FALSE(log.ContainsPart("resurrecting")) << "nobody left to revive";
    Hit(second, 100);
    EXPECT_FALSE(second->IsDead) << "the revival flag was cleared";
    Tick(6);
    EXPECT_TRUE(log.ContainsPart("<color=red>----------resurrecting-----------</color>"));
}

// 1000 health, Value 2 and SecondValue 5 of health: 200 is its minimum.
TEST_F(HealthWatchersTest, TheUnkillableBossLogsItsFallAndStaysDownWithoutALevelRun) {
    auto boss = Fighter(2, 0, {{Code::Health, 1000}});
    auto hero = Fighter(1, 2);
    boss->Name = "boss", hero->Name = "hero";
    Log::Capture log;
    Apply("ItWillNotDieEffect", boss, boss, 2, 5, 6.0f, Code::Health, false, true);
    Hit(boss, 750);
    EXPECT_FALSE(boss->IsImmortal()) << "250 left";
    Hit(boss, 100);
    // The logged comparison is damage against maximum health less the minimum: 750 + 100 = 850 is
    // more than 1000 - 200.
    EXPECT_TRUE(log.Contains("850>1000-200"));
    EXPECT_TRUE(boss->IsImmortal()) << "at once";
    EXPECT_FALSE(log.Contains("KnockOut!"));
    Tick(11);
    EXPECT_EQ(log.Count("KnockOut!"), 1) << "1 s later";
    EXPECT_TRUE(log.Contains("boss") && log.Contains("hero")) << "every unit of its battle named 1 s after its start";
    // A second fall while down: its negatives go, no second knock-out.
    Apply("BleedingEffect", boss, hero, 1, 0, 6.0f);
    Hit(boss, 10);
    EXPECT_EQ(Running(boss, "BleedingEffect"), nullptr);
    // Two seconds are twice the delay of a knock-out, so a second one started by this fall would
    // have been logged by now.
    Tick(20);
    EXPECT_EQ(log.Count("KnockOut!"), 1);
    EXPECT_FALSE(log.Contains("RoomCompleted!!!")) << "no level run: no rise handler";
    Tick(50);
    EXPECT_TRUE(boss->Interrupted()) << "never rises";
    EXPECT_FALSE(boss->IsDead);
}

// Knocked out, the boss is out of the fight as a dead unit is: last of its
// side it ends that side at once, so a room whose last monster it is can
// complete; beside a living companion it ends nothing.
TEST_F(HealthWatchersTest, TheUnkillableBossKnockedOutLastOfItsSideEndsThatSide) {
    for (const bool companion : {false, true}) {
        SCOPED_TRACE(companion);
        Fresh();
        auto boss = Fighter(2, 0, {{Code::Health, 1000}});
        auto hero = Fighter(1, 2);
        // The battle's list holds weak handles, so this pointer is what keeps the companion alive
        // for the whole case.
        auto other = companion ? Fighter(2, 3, {{Code::Health, 100}}) : nullptr;
        std::vector<int> out;
        const auto id = battle->OnTeamKill.Add([&](Models::Battle&, std::uint8_t team) { out.push_back(team); });
        Apply("ItWillNotDieEffect", boss, boss, 2, 5, 6.0f, Code::Health, false, true);
        Hit(boss, 750);
        EXPECT_TRUE(out.empty()) << "250 left";
        Hit(boss, 100);
        const auto ended = companion ? std::vector<int>{} : std::vector<int>{2};
        EXPECT_EQ(out, ended);
        Tick(20);
        EXPECT_EQ(out, ended) << "the knock-out 1 s later ends nothing again";
        // The handler writes to a vector that ends with this case, so it must be off the event
        // before the next case can raise it.
        battle->OnTeamKill.Remove(id);
    }
}

TEST_F(HealthWatchersTest, AHealThatLeavesTheUnkillableBossUnderItsMinimumAlsoKnocksItOut) {
    auto boss = Fighter(2, 0, {{Code::Health, 1000}});
    Apply("ItWillNotDieEffect", boss, boss, 2, 5, 6.0f, Code::Health, false, true);
    // Writing the attribute raises no health change, so the watcher stays quiet with 50 left. The
    // heal of 20 raises one, finds 70 left, still under 200, and the boss falls.
    boss->SetCombatAttribute(CombatCode::Damage, 950);
    EXPECT_FALSE(boss->IsImmortal()) << "set without a health change";
    boss->TakeHeal(20, 0, boss.get());
    EXPECT_TRUE(boss->IsImmortal()) << "70 left after the heal";
    Tick(11);
    EXPECT_TRUE(boss->Interrupted());
}

}  // namespace
