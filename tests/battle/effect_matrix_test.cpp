// Every behaviour of the game data in a real battle: a knight signed in
// over the in-memory transport and five of the stand-in's bots fight a
// three against three on the real server graph, in a PvE room with a level
// run and the turret object; the knight and a bot each use every carrier in
// turn in one long battle, and each carrier in a 15 s battle of its own.
// Nothing goes negative in any frame, the battle ends through the battle
// manager with no unit, behaviour, proxy or bot of it left, and a seed
// replays to the same stream.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/models/skill_info.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "persistence/definitions/definitions_holder.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"
#include "tests/support/effect_battle.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using CombatCode = Definitions::CombatAttributeCode;

class EffectMatrixBattleTest : public EffectBattleFixture {
protected:
    struct Run {
        std::uint64_t hash = 0;
        std::string states;
        int tried = 0;
        bool sound = false;
    };

    // Frames checked one by one: damage within health, nothing below 0, and
    // no behaviour keeping a unit that left the registry a frame ago.
    bool SoundFrames(const Models::Battle& battle, const std::string& uid, int frames) {
        auto* effects = App::Manager<Managers::Effects>();
        bool sound = true;
        std::vector<std::int16_t> leftBefore;
        for (int frame = 0; frame < frames; ++frame) {
            Step(1);
            for (const auto& h : battle.Units) {
                auto u = h.lock();
                if (!u) continue;
                const int health = u->Attribute(Definitions::AttributeCode::Health);
                const int damage = u->CombatAttribute(CombatCode::Damage);
                if (damage < 0 || damage > health || health < 0 || u->CombatAttribute(CombatCode::Shield) < 0) {
                    ADD_FAILURE() << uid << " frame " << frame << ": unit " << u->ID << " damage " << damage << " of "
                                  << health << ", shield " << u->CombatAttribute(CombatCode::Shield);
                    sound = false;
                }
            }
            std::vector<std::int16_t> left;
            for (const auto& b : *effects->container)
                for (const auto& kept : {b->Autor(), b->Target()})
                    if (kept && !units->Find(kept->ID)) {
                        if (std::find(leftBefore.begin(), leftBefore.end(), kept->ID) != leftBefore.end()) {
                            ADD_FAILURE() << uid << ": " << b->Model->UID << " keeps unit " << kept->ID
                                          << " that left a frame ago";
                            sound = false;
                        }
                        left.push_back(kept->ID);
                    }
            leftBefore = std::move(left);
        }
        return sound;
    }

    // The behaviour's carrier, counted as tried; null, and the run unsound,
    // when the game data has none.
    static std::shared_ptr<Entites::IUsable> CarrierOrFail(const Models::DefinitionsHolder& data,
                                                           const Definitions::Effect& row, Run& run) {
        auto usable = Carrier(data, row.ID);
        if (!usable) {
            ADD_FAILURE() << row.UID << " has no carrier";
            run.sound = false;
            return nullptr;
        }
        ++run.tried;
        return usable;
    }

    // Every carrier in turn in one long battle.
    Run Play(std::int64_t seed) {
        Run run;
        auto* knight = Begin(seed);
        const auto* data = App::Definitions();
        if (!knight) return run;
        std::shared_ptr<Managers::PvE::MapLevelProgress> level;
        auto battle = Open(knight, level, 10 * (12 + 3) + 2, 1000000);
        if (!battle) return run;
        auto avatar = AvatarOf(knight);
        auto bot = BotOf(*battle, 2);
        if (!avatar || !bot) {
            ADD_FAILURE() << "no fighters";
            return run;
        }
        run.sound = true;
        for (const auto& row : data->Effects) {
            auto usable = CarrierOrFail(*data, row, run);
            if (!usable) continue;
            Use(usable, avatar, bot);
            Use(usable, bot, avatar);
            run.sound = SoundFrames(*battle, row.UID, 20) && run.sound;
        }
        for (const auto& h : battle->Units)
            if (auto u = h.lock())
                run.states += fmt::format("{}:{},{:.2f},{:.2f};", u->ID, u->CombatAttribute(CombatCode::Damage),
                                          u->PosX, u->PosY);
        avatar.reset(), bot.reset();
        run.sound = EndsClean(battle, level, "the long battle") && run.sound;
        run.hash = knight->recorder->Hash();
        StopServer();
        return run;
    }

    // A battle of its own for each behaviour of the shard: both sides use
    // its carrier (a passive one learnt by the knight before the battle),
    // 15 s run, the battle ends through the battle manager.
    Run PlayEach(std::int64_t seed, std::size_t shard, std::size_t shards) {
        Run run;
        auto* knight = Begin(seed);
        const auto* data = App::Definitions();
        if (!knight) return run;
        run.sound = true;
        std::size_t index = 0;
        for (const auto& row : data->Effects) {
            if (index++ % shards != shard) continue;
            auto usable = CarrierOrFail(*data, row, run);
            if (!usable) continue;
            auto& learnt = knight->character->Skills();
            const bool learns = usable->Passive && data->Skills.Get(usable->ID) &&
                                data->Skills.Get(usable->ID)->Effect == row.ID;
            if (learns) {
                auto info = std::make_shared<Models::SkillInfo>();
                info->Skill = usable->ID;
                info->Level = 1;
                info->Slot = 1;
                learnt.push_back(info);
            }
            std::shared_ptr<Managers::PvE::MapLevelProgress> level;
            // A room battle has no countdown: two frames and it is on.
            auto battle = Open(knight, level, 2, 1000000);
            if (learns) learnt.pop_back();
            if (!battle) return run;
            auto avatar = AvatarOf(knight);
            auto bot = BotOf(*battle, 2);
            if (!avatar || !bot) {
                ADD_FAILURE() << row.UID << ": no fighters";
                run.sound = false;
                break;
            }
            if (!learns) Use(usable, avatar, bot);  // else the knight carries it already
            Use(usable, bot, avatar);
            avatar.reset(), bot.reset();
            run.sound = SoundFrames(*battle, row.UID, 150) && run.sound;
            run.states += row.UID + ":";
            for (const auto& h : battle->Units)
                if (auto u = h.lock())
                    run.states += fmt::format("{},{:.2f},{:.2f};", u->CombatAttribute(CombatCode::Damage), u->PosX,
                                              u->PosY);
            run.sound = EndsClean(battle, level, row.UID) && run.sound;
        }
        run.hash = knight->recorder->Hash();
        StopServer();
        return run;
    }
};

TEST_F(EffectMatrixBattleTest, EveryBehaviourActsInARealBattleLeavesNothingBehindAndReplays) {
    std::vector<Run> runs;
    for (std::int64_t seed : {11, 11, 29, 29}) {
        if (!runs.empty()) {
            DatabaseFixture::TearDown();
            DatabaseFixture::SetUp();
        }
        runs.push_back(Play(seed));
        ASSERT_TRUE(runs.back().sound) << "seed " << seed;
    }
    EXPECT_EQ(runs[0].tried, 213);
    EXPECT_EQ(runs[0].hash, runs[1].hash);
    EXPECT_EQ(runs[0].states, runs[1].states);
    EXPECT_EQ(runs[2].hash, runs[3].hash);
    EXPECT_EQ(runs[2].states, runs[3].states);
    EXPECT_NE(runs[0].hash, runs[2].hash) << "another seed, another battle";
}

}  // namespace

namespace {

constexpr std::size_t Shards = 12;

class EffectMatrixEachBattleTest : public EffectMatrixBattleTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EffectMatrixEachBattleTest, EachBehaviourInABattleOfItsOwnLeavesNothingBehindAndReplays) {
    std::vector<Run> runs;
    for (std::int64_t seed : {11, 11, 29, 29}) {
        if (!runs.empty()) {
            DatabaseFixture::TearDown();
            DatabaseFixture::SetUp();
        }
        runs.push_back(PlayEach(seed, GetParam(), Shards));
        ASSERT_TRUE(runs.back().sound) << "seed " << seed;
        EXPECT_GT(runs.back().tried, 0);
    }
    EXPECT_EQ(runs[0].hash, runs[1].hash);
    EXPECT_EQ(runs[0].states, runs[1].states);
    EXPECT_EQ(runs[2].hash, runs[3].hash);
    EXPECT_EQ(runs[2].states, runs[3].states);
}

INSTANTIATE_TEST_SUITE_P(Shards, EffectMatrixEachBattleTest, ::testing::Range<std::size_t>(0, Shards));

}  // namespace
