// A battle plays out the same from the same seed: every roll of the combat
// rules, the target rules and the behaviours comes from the battle's own
// source.

#include "battle/entities/unit.h"
#include "battle/models/target_trigger.h"
#include "tests/support/battle_combat.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

using D = Definitions::DamageCode;

// Each run of the duel is reduced to its ordered log of health changes, so comparing two runs is
// comparing two vectors of strings.
class DuelTest : public BattleCombatFixture {
public:
    // Two fighters and a bystander exchange hits and heals for 12 s.
    std::vector<std::string> Duel(std::uint64_t seed) {
        // A new battle, seeded before the first roll, keeps a second call from carrying on the
        // random sequence of the first.
        battle = std::make_shared<Models::Battle>();
        battle->Random().Seed(seed);
        std::vector<std::string> log;
        const std::initializer_list<std::pair<Code, int>> chances = {
            {Code::WeaponCritChance, 30}, {Code::WeaponCritPower, 50}, {Code::BlockChance, 25},
            {Code::BlockPower, 40},       {Code::PhysicalDodge, 20},   {Code::MagicCritChance, 30}};
        auto a = Fighter(1, 0, chances), b = Fighter(2, 1, chances), c = Fighter(2, 2, chances);
        for (auto [unit, name] : {std::pair{a, "A"}, std::pair{b, "B"}, std::pair{c, "C"}}) {
            unit->SetAttribute(Code::Health, 100000);
            // The log is captured by reference, so this handler must not fire once Duel has
            // returned.
            unit->OnHealthChanged.Add([&log, name](Entites::Unit&, std::int32_t amount, Entites::Unit*, std::uint8_t kind) {
                log.push_back(fmt::format("{} {} {}", name, amount, kind));
            });
        }
        const Models::TargetTrigger randomEnemy(1, "RandomEnemy");
        for (int frame = 0; frame < 120; ++frame) {
            // Hits start on frames 0, 10 to 110, twelve rounds, and heals on 0, 15 to 105, eight;
            // on shared frames such as 30 the hits are applied first.
            if (frame % 10 == 0) {
                auto aim = randomEnemy.Handler(a, {a, b, c});
                effects->Apply(Row("DoubleHitEffect"), aim, a, 20, 0, D::Physical, {}, Code::None, 5, false, false);
                effects->Apply(Row("BaseHitEffect"), a, b, 15, 0, D::Physical, {}, Code::None, 5, false, false);
            }
            if (frame % 15 == 0) {
                Managers::Combat::DamageSettings heal(30, D::Magical, {}, Code::None);
                combat->Heal(b, b, heal, nullptr);
            }
            Step(1);
        }
        // The unit registry outlives the call, so the fighters are taken out before the next run
        // adds its own.
        for (auto& unit : {a, b, c}) units->RemoveUnit(unit->ID);
        return log;
    }
};

TEST_F(DuelTest, TheSameSeedGivesTheSameBattle) {
    const auto first = Duel(42);
    // Two empty logs would also be equal, so the comparison below needs a battle in which enough
    // happened.
    ASSERT_GT(first.size(), 30u);
    EXPECT_EQ(Duel(42), first);
    // Rolls that ignored the seed would pass the equality above but fail here.
    EXPECT_NE(Duel(43), first);
}

}  // namespace
