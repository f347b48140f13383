/*
 * Checks the effects that bring monsters into a battle: allies called by an author, a box that
 * lets its monster out, and a cage. Setup adds two monster prototypes, IDs 7 and 9, to the
 * document; a test then applies an effect by name, and the IDs among its numbers decide which
 * units should appear. Results are read back from the battle's unit list by name, or from the size
 * of the unit registry where nothing new may remain. Proxies go into a manager reached through
 * App, so teardown has to empty that list.
 */
#include "effects/summons.h"

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "battle/units.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "tests/support/battle_units.h"
#include "tests/support/ranged_effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class SummonsTest : public RangedEffectsFixture {
public:
    void SetUp() override {
        RangedEffectsFixture::SetUp();
        for (int id : {7, 9}) {
            auto monster = BattleUnits::Monster(5, 5, 5);
            // The ID is repeated in the name, so a unit found as "summoned 7" is known to come
            // from prototype 7.
            monster.ID = id;
            monster.GameName = "summoned " + std::to_string(id);
            document->MapMonsters.push_back(monster);
        }
    }
    // A proxy of the battle watching the unit, as a signed-in player's.
    void Watched(const UnitPtr& unit) {
        App::Manager<Managers::Battles>()->Proxies.push_back(
            std::make_shared<Entites::Proxy>(nullptr, nullptr, unit, battle));
    }
    void TearDown() override {
        App::Manager<Managers::Battles>()->Proxies.clear();
        RangedEffectsFixture::TearDown();
    }
    // The battle holds weak handles: expired units are skipped, and the returned pointers keep the
    // found ones alive while the caller reads them.
    std::vector<UnitPtr> Named(const std::string& name) const {
        std::vector<UnitPtr> found;
        for (const auto& h : battle->Units)
            if (auto u = h.lock(); u && u->Name == name) found.push_back(u);
        return found;
    }
};

TEST_F(SummonsTest, AlliesStandBesideTheirAuthorMirroredForTeamTwo) {
    const struct {
        const char* what;
        std::uint8_t team;
        int first, second;
        float x, defaultX;
    } cases[] = {{"only the second, team 1", 1, 0, 7, -13.5f, -6.5f},
                 {"only the second, team 2", 2, 0, 7, 13.5f, 6.5f},
                 {"the first, team 2", 2, 9, 0, 18.0f, 8.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases both summon "summoned 7"; without this the second could find two of
        // them and fail the size check.
        battle->Units.clear();
        auto author = Fighter(c.team, 0);
        author->Name = "caller";
        Watched(author);
        Apply("MonsterAllyEffect", author, author, c.first, c.second, 6.0f);
        const auto allies = Named("summoned " + std::to_string(c.first ? c.first : c.second));
        ASSERT_EQ(allies.size(), 1u);
        EXPECT_EQ(allies[0]->PosX, c.x);
        EXPECT_EQ(allies[0]->DefaultPosX, c.defaultX);
        EXPECT_EQ(allies[0]->Team, c.team);
        // Looks for the slot left at 0: with 9 and 0 the ally is "summoned 9", and no "summoned 0"
        // may appear.
        EXPECT_EQ(Named("summoned " + std::to_string(c.first ? c.second : c.first)).size(), 0u);
    }
}

// Summoned allies join their author's own battle, never another battle
// that holds a unit of the same name (a monster kind many rooms share).
TEST_F(SummonsTest, AlliesJoinTheirAuthorsOwnBattle) {
    battle->Units.clear();
    auto other = std::make_shared<Models::Battle>();
    auto namesake = Fighter(1, 0);
    namesake->Name = "rat";
    // Fighter enters its unit in the fixture's battle, so the namesake is taken out of that list
    // and tied to the other battle from both sides.
    std::erase_if(battle->Units, [&](const auto& h) { return h.lock() == namesake; });
    namesake->Battle = other;
    other->Units.push_back(namesake);
    // Registered ahead of the author's proxy, so a search by name that took the first match would
    // pick the wrong battle.
    App::Manager<Managers::Battles>()->Proxies.push_back(
        std::make_shared<Entites::Proxy>(nullptr, nullptr, namesake, other));
    auto author = Fighter(1, 0);
    author->Name = "rat";
    Watched(author);
    Apply("MonsterAllyEffect", author, author, 0, 7, 6.0f);
    EXPECT_EQ(Named("summoned 7").size(), 1u);
    for (const auto& h : other->Units) EXPECT_EQ(h.lock(), namesake) << "nothing joins the other battle";
}

TEST_F(SummonsTest, AnAllyWithoutABattleIsLoggedAndLeavesNothingRegistered) {
    auto author = Fighter(1, 0);
    author->Name = "lonely";
    std::erase_if(battle->Units, [&](const auto& h) { return h.lock() == author; });
    author->Battle.reset();
    Log::Capture log;
    // Counted after the author exists, so a difference can come only from the effect.
    const auto before = units->units.size();
    Apply("MonsterAllyEffect2", author, author, 7, 9, 6.0f);
    EXPECT_TRUE(log.Contains("ERROR MONSTER ALLY - NO BATTLE lonely"));
    EXPECT_EQ(units->units.size(), before) << "the unit made for it is removed";
}

TEST_F(SummonsTest, TheBoxWithoutAPlayerBuildsAndExplodesWithoutDamageAndItsMonsterStillComesOut) {
    auto author = Fighter(2, 3);
    auto hero = Fighter(1, 2);
    Apply("CreatorBoxEffect", author, author, 50, 7, 6.0f);
    Tick(40);
    EXPECT_EQ(Damage(hero), 0);
    ASSERT_EQ(Named("summoned 7").size(), 1u);
    EXPECT_EQ(Named("summoned 7")[0]->Team, 2);
}

TEST_F(SummonsTest, ACageWithoutARoomObjectMakesNoUnit) {
    auto author = Fighter(2, 3);
    const auto before = units->units.size();
    Apply("CageEffect", author, author, 7, 2, 6.0f);
    Tick(10);
    EXPECT_EQ(units->units.size(), before);
}

}  // namespace
