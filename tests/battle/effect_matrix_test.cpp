// Every behaviour of the game data in a real battle: a knight signed in
// over the in-memory transport and five of the stand-in's bots fight a
// three against three on the real server graph, in a PvE room with a level
// run and the turret object; the knight and a bot each use every carrier in
// turn. Nothing goes negative, the battle ends with no unit of it left
// registered or held by a behaviour, and a seed replays to the same stream.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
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

    Run Play(std::int64_t seed) {
        Run run;
        clock = 0;
        if (!StartServer(seed)) {
            ADD_FAILURE() << "no server";
            return run;
        }
        auto* knight = SignIn("Matrix");
        battles = Battles();
        units = App::Manager<Managers::Units>();
        auto* effects = App::Manager<Managers::Effects>();
        auto* pve = App::Manager<Managers::PvE>();
        const auto* data = App::Definitions();
        if (!knight || !battles || !units || !effects || !pve || !data) {
            ADD_FAILURE() << "no sign-in or managers";
            return run;
        }
        auto battle = battles->CreateBattle(Config("3v3"));
        // One member at a time: each joins once its answers are in.
        battles->AddBattleRoomMember(battle, std::make_shared<Member>(knight->character, knight->connection), 1, false);
        Wait();
        for (std::size_t i = 0; i < 5; ++i) {
            battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(i % 3)), i < 2 ? 1 : 2, false);
            Wait();
        }
        // The PvE room: the turret object and a level run fought in it.
        const auto* turret = data->MapRoomObjects.Get(2);
        if (!turret) {
            ADD_FAILURE() << "no room object 2";
            return run;
        }
        battle->RoomObject = std::make_shared<Models::RoomInteractableObject>(*turret);
        battle->InteractableObject = &battle->RoomObject->Definition;
        auto level = std::make_shared<Managers::PvE::MapLevelProgress>();
        level->Owner = knight->account;
        level->Connection = knight->connection;
        level->CurrentRoom = std::make_shared<Managers::PvE::RoomProgress>();
        level->CurrentRoom->Battle = battle;
        level->rooms.push_back(level->CurrentRoom);
        pve->levels.push_back(level);
        battle->Start();
        Step(10 * (12 + 3) + 2);
        std::vector<std::weak_ptr<Entites::Unit>> fighters(battle->Units.begin(), battle->Units.end());
        for (const auto& h : fighters)
            if (auto u = h.lock()) u->SetAttribute(Definitions::AttributeCode::Health, 1000000);
        auto avatar = AvatarOf(knight);
        auto bot = BotOf(*battle, 2);
        if (!avatar || !bot) {
            ADD_FAILURE() << "no fighters";
            return run;
        }
        run.sound = true;
        for (const auto& row : data->Effects) {
            auto usable = Carrier(*data, row.ID);
            if (!usable) {
                ADD_FAILURE() << row.UID << " has no carrier";
                run.sound = false;
                continue;
            }
            ++run.tried;
            for (const auto& [author, enemy] : {std::pair{avatar, bot}, std::pair{bot, avatar}}) {
                if (author->IsDead || enemy->IsDead) continue;
                author->CurrentUsable(usable);
                effects->Apply(OnEnemy(*usable) ? enemy : author, author, usable, false);
            }
            // Checked in every frame: damage within health, nothing below
            // 0, and no behaviour keeping a unit that left the registry a
            // frame ago.
            std::vector<std::int16_t> leftBefore;
            for (int frame = 0; frame < 20; ++frame) {
                Step(1);
                for (const auto& h : battle->Units) {
                    auto u = h.lock();
                    if (!u) continue;
                    const int damage = u->CombatAttribute(CombatCode::Damage);
                    if (damage < 0 || damage > u->Attribute(Definitions::AttributeCode::Health) ||
                        u->Attribute(Definitions::AttributeCode::Health) < 0 ||
                        u->CombatAttribute(CombatCode::Shield) < 0) {
                        ADD_FAILURE() << row.UID << " frame " << frame << ": unit " << u->ID << " damage " << damage
                                      << " of " << u->Attribute(Definitions::AttributeCode::Health) << ", shield "
                                      << u->CombatAttribute(CombatCode::Shield);
                        run.sound = false;
                    }
                }
                std::vector<std::int16_t> left;
                for (const auto& b : *effects->container)
                    for (const auto& kept : {b->Autor(), b->Target()})
                        if (kept && !units->Find(kept->ID)) {
                            if (std::find(leftBefore.begin(), leftBefore.end(), kept->ID) != leftBefore.end()) {
                                ADD_FAILURE() << row.UID << ": " << b->Model->UID << " keeps unit " << kept->ID
                                              << " that left a frame ago";
                                run.sound = false;
                            }
                            left.push_back(kept->ID);
                        }
                leftBefore = std::move(left);
            }
        }
        for (const auto& h : battle->Units)
            if (auto u = h.lock())
                run.states += fmt::format("{}:{},{:.2f},{:.2f};", u->ID, u->CombatAttribute(CombatCode::Damage),
                                          u->PosX, u->PosY);
        std::vector<std::weak_ptr<Entites::Unit>> all(battle->Units.begin(), battle->Units.end());
        std::vector<std::int16_t> ids;
        for (const auto& h : all)
            if (auto u = h.lock()) ids.push_back(u->ID);
        avatar.reset(), bot.reset();
        // The battle's time runs out.
        battle->BattleDeadtime = 0;
        std::erase(pve->levels, level);
        level.reset();
        Step(20);
        EXPECT_EQ(battle->State(), Models::Battle::BattleState::Unactive);
        Step(100);
        for (const auto& h : all)
            if (auto u = h.lock(); u && units->Find(u->ID) == u) {
                ADD_FAILURE() << "unit " << u->ID << " " << u->Name << " stays registered";
                run.sound = false;
            }
        // Nothing of the battle runs on: no behaviour of its units, no
        // unit alive, no proxy or bot of it in the battle manager.
        for (const auto& b : *effects->container)
            for (const auto& kept : {b->Autor(), b->Target()})
                if (kept && std::find(ids.begin(), ids.end(), kept->ID) != ids.end()) {
                    ADD_FAILURE() << b->Model->UID << " still runs on unit " << kept->ID << " after the battle";
                    run.sound = false;
                }
        for (const auto& h : all)
            if (!h.expired()) {
                ADD_FAILURE() << "a unit of the battle outlives it";
                run.sound = false;
                break;
            }
        EXPECT_TRUE(battles->Proxies.empty()) << "proxies left after the battle";
        EXPECT_TRUE(battles->AwaitingProxies.empty()) << "awaiting proxies left after the battle";
        EXPECT_TRUE(battle->Bots.empty() || std::all_of(battle->Bots.begin(), battle->Bots.end(),
                                                         [](const auto& b) { return b.expired(); }))
            << "bots left after the battle";
        if (auto* bots = App::Manager<Managers::Bots>()) {
            EXPECT_TRUE(bots->bots.empty()) << "bots left running";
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
