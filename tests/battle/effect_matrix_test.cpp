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
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using CombatCode = Definitions::CombatAttributeCode;

class EffectMatrixBattleTest : public BattleFixture {
protected:
    struct Run {
        std::uint64_t hash = 0;
        std::string states;
        int tried = 0;
        bool sound = false;
    };

    static std::shared_ptr<Entites::IUsable> Carrier(const Models::DefinitionsHolder& data, int effectId) {
        const auto carries = [&](const auto& usable) { return usable.Effect == effectId; };
        if (const auto* s = data.Skills.Find(carries)) return std::make_shared<Entites::Skill>(*s, 1);
        if (const auto* s = data.MapMonsterSkills.Find(carries)) return std::make_shared<Entites::MonsterSkill>(*s, 1);
        if (const auto* s = data.MapLevelEffects.Find(carries)) return std::make_shared<Entites::RoomEffect>(*s, 1);
        return nullptr;
    }
    static bool OnEnemy(const Entites::IUsable& usable) {
        for (auto t : usable.Targets)
            if (t == Definitions::TargetCode::Enemies) return true;
        return false;
    }

    // The knight and five bots on "3v3", one member at a time (each joins
    // once its answers are in), in a PvE room with the turret object and a
    // level run fought in it; null on a failure.
    std::shared_ptr<Models::Battle> Open(Player* knight, std::shared_ptr<Managers::PvE::MapLevelProgress>& level,
                                         int framesAfterStart) {
        auto* pve = App::Manager<Managers::PvE>();
        const auto* data = App::Definitions();
        const auto* turret = data ? data->MapRoomObjects.Get(2) : nullptr;
        if (!pve || !turret) {
            ADD_FAILURE() << "no PvE manager or room object 2";
            return nullptr;
        }
        auto battle = battles->CreateBattle(Config("3v3"));
        battles->AddBattleRoomMember(battle, std::make_shared<Member>(knight->character, knight->connection), 1, false);
        Wait();
        for (std::size_t i = 0; i < 5; ++i) {
            battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(i % 3)), i < 2 ? 1 : 2, false);
            Wait();
        }
        battle->RoomObject = std::make_shared<Models::RoomInteractableObject>(*turret);
        battle->InteractableObject = &battle->RoomObject->Definition;
        level = std::make_shared<Managers::PvE::MapLevelProgress>();
        level->Owner = knight->account;
        level->Connection = knight->connection;
        level->CurrentRoom = std::make_shared<Managers::PvE::RoomProgress>();
        level->CurrentRoom->Battle = battle;
        level->rooms.push_back(level->CurrentRoom);
        pve->levels.push_back(level);
        battle->Start();
        Step(framesAfterStart);
        if (battle->State() != Models::Battle::BattleState::Active) {
            ADD_FAILURE() << "the battle did not start";
            return nullptr;
        }
        for (const auto& h : battle->Units)
            if (auto u = h.lock()) u->SetAttribute(Definitions::AttributeCode::Health, 1000000);
        return battle;
    }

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

    // The battle's time runs out; then nothing of it runs on: no unit of it
    // alive or registered, no behaviour of its units, no proxy or bot.
    bool EndsClean(std::shared_ptr<Models::Battle>& battle, std::shared_ptr<Managers::PvE::MapLevelProgress>& level,
                   const std::string& what) {
        auto* effects = App::Manager<Managers::Effects>();
        auto* pve = App::Manager<Managers::PvE>();
        std::vector<std::weak_ptr<Entites::Unit>> all(battle->Units.begin(), battle->Units.end());
        std::vector<std::int16_t> ids;
        for (const auto& h : all)
            if (auto u = h.lock()) ids.push_back(u->ID);
        battle->BattleDeadtime = 0;
        std::erase(pve->levels, level);
        level.reset();
        for (int i = 0; i < 20 && battle->State() != Models::Battle::BattleState::Unactive; ++i) Step(1);
        bool sound = true;
        if (battle->State() != Models::Battle::BattleState::Unactive) {
            ADD_FAILURE() << what << ": the battle did not end";
            sound = false;
        }
        // Up to 10 s for the results and the farewells.
        const auto gone = [&] {
            return std::all_of(all.begin(), all.end(), [](const auto& h) { return h.expired(); }) &&
                   battles->Proxies.empty() && battles->AwaitingProxies.empty();
        };
        for (int i = 0; i < 100 && !gone(); ++i) Step(1);
        Step(1);
        for (const auto& h : all)
            if (auto u = h.lock(); u && units->Find(u->ID) == u) {
                ADD_FAILURE() << what << ": unit " << u->ID << " " << u->Name << " stays registered";
                sound = false;
            }
        for (const auto& b : *effects->container)
            for (const auto& kept : {b->Autor(), b->Target()})
                if (kept && std::find(ids.begin(), ids.end(), kept->ID) != ids.end()) {
                    ADD_FAILURE() << what << ": " << b->Model->UID << " still runs on unit " << kept->ID;
                    sound = false;
                }
        for (const auto& h : all)
            if (!h.expired()) {
                ADD_FAILURE() << what << ": a unit of the battle outlives it";
                sound = false;
                break;
            }
        if (!battles->Proxies.empty() || !battles->AwaitingProxies.empty()) {
            ADD_FAILURE() << what << ": proxies left after the battle";
            sound = false;
        }
        if (std::any_of(battle->Bots.begin(), battle->Bots.end(), [](const auto& b) { return !b.expired(); })) {
            ADD_FAILURE() << what << ": bots of the battle left";
            sound = false;
        }
        if (auto* bots = App::Manager<Managers::Bots>(); bots && !bots->bots.empty()) {
            ADD_FAILURE() << what << ": bots left running";
            sound = false;
        }
        battle.reset();
        return sound;
    }

    // The author uses the usable on the enemy, or on itself where the usable
    // takes no enemy.
    static void Use(const std::shared_ptr<Entites::IUsable>& usable, const std::shared_ptr<Entites::Unit>& author,
                    const std::shared_ptr<Entites::Unit>& enemy) {
        if (author->IsDead || enemy->IsDead) return;
        author->CurrentUsable(usable);
        App::Manager<Managers::Effects>()->Apply(OnEnemy(*usable) ? enemy : author, author, usable, usable->Passive);
    }

    // The server started with the seed and the knight signed in; null on a
    // failure.
    Player* Begin(std::int64_t seed) {
        clock = 0;
        if (!StartServer(seed)) {
            ADD_FAILURE() << "no server";
            return nullptr;
        }
        auto* knight = SignIn("Matrix");
        battles = Battles();
        units = App::Manager<Managers::Units>();
        if (!knight || !battles || !units || !App::Definitions()) {
            ADD_FAILURE() << "no sign-in or managers";
            return nullptr;
        }
        return knight;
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
        auto battle = Open(knight, level, 10 * (12 + 3) + 2);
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
            auto battle = Open(knight, level, 2);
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
