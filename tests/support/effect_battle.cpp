/*
 * Runs a three against three battle inside a PvE level so that one effect can be used in it and
 * its clean-up checked. Begin comes first, because it fills the battles and units pointers that
 * Open and EndsClean use. Open then builds the battle and the level around it, Use applies an
 * effect's carrier, and EndsClean ends the battle and looks for leftovers. Begin and Open report a
 * failure and return null, so callers must check the result before going on.
 */
#include "tests/support/effect_battle.h"

#include "battle/bots.h"
#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "battle/units.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "pve/models/room_interactable_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Searches skills, then monster skills, then room effects, so an effect carried by several kinds
// comes back as the earliest of them. Each call makes a new usable.
std::shared_ptr<Entites::IUsable> EffectBattleFixture::Carrier(const Models::DefinitionsHolder& data, int effectId,
                                                               std::int32_t level) {
    const auto carries = [&](const auto& usable) { return usable.Effect == effectId; };
    if (const auto* s = data.Skills.Find(carries)) return std::make_shared<Entites::Skill>(*s, level);
    if (const auto* s = data.MapMonsterSkills.Find(carries)) return std::make_shared<Entites::MonsterSkill>(*s, level);
    if (const auto* s = data.MapLevelEffects.Find(carries)) return std::make_shared<Entites::RoomEffect>(*s, level);
    return nullptr;
}

// One enemy entry is enough, even beside other targets; an empty target list gives false.
bool EffectBattleFixture::OnEnemy(const Entites::IUsable& usable) {
    for (auto t : usable.Targets)
        if (t == Definitions::TargetCode::Enemies) return true;
    return false;
}

EffectBattleFixture::Player* EffectBattleFixture::Begin(std::int64_t seed, const std::string& name) {
    clock = 0;
    if (!StartServer(seed)) {
        ADD_FAILURE() << "no server";
        return nullptr;
    }
    auto* knight = SignIn(name);
    battles = Battles();
    units = App::Manager<Managers::Units>();
    if (!knight || !battles || !units || !App::Definitions()) {
        ADD_FAILURE() << "no sign-in or managers";
        return nullptr;
    }
    return knight;
}

std::shared_ptr<Models::Battle> EffectBattleFixture::Open(Player* knight,
                                                          std::shared_ptr<Managers::PvE::MapLevelProgress>& level,
                                                          int framesAfterStart, std::int32_t health) {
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
    // Bots 0 and 1 join the knight on side 1, and bots 2 to 4 form side 2. Their characters cycle
    // 0, 1, 2, 0, 1.
    for (std::size_t i = 0; i < 5; ++i) {
        battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(i % 3)), i < 2 ? 1 : 2, false);
        Wait();
    }
    battle->RoomObject = std::make_shared<Models::RoomInteractableObject>(*turret);
    // Points into the object RoomObject owns, so RoomObject must stay set for as long as this
    // pointer is used.
    battle->InteractableObject = &battle->RoomObject->Definition;
    // The level is put together by hand and shared between the manager's list and the caller, with
    // the same room as both its current room and its only one. EndsClean has to release both
    // references.
    level = std::make_shared<Managers::PvE::MapLevelProgress>();
    level->Owner = knight->account;
    level->Connection = knight->connection;
    level->CurrentRoom = std::make_shared<Managers::PvE::RoomProgress>();
    level->CurrentRoom->Battle = battle;
    level->rooms.push_back(level->CurrentRoom);
    pve->levels.push_back(level);
    battle->Start();
    // The battle is checked only after these frames, so framesAfterStart must be large enough for
    // it to become active.
    Step(framesAfterStart);
    if (battle->State() != Models::Battle::BattleState::Active) {
        ADD_FAILURE() << "the battle did not start";
        return nullptr;
    }
    // Zero or less keeps the units' own health. Units are held weakly, so any already gone are
    // skipped.
    if (health > 0)
        for (const auto& h : battle->Units)
            if (auto u = h.lock()) u->SetAttribute(Definitions::AttributeCode::Health, health);
    return battle;
}

// Goes on after a failed check, so one call reports every kind of leftover. The caller's level and
// battle pointers are both null afterwards, whatever the result.
bool EffectBattleFixture::EndsClean(std::shared_ptr<Models::Battle>& battle,
                                    std::shared_ptr<Managers::PvE::MapLevelProgress>& level, const std::string& what) {
    auto* effects = App::Manager<Managers::Effects>();
    auto* pve = App::Manager<Managers::PvE>();
    // Noted before the battle ends. The handles are weak so that this check does not itself keep
    // units alive, and the IDs are kept apart because a unit that is gone can no longer be asked
    // for its own.
    std::vector<std::weak_ptr<Entites::Unit>> all(battle->Units.begin(), battle->Units.end());
    std::vector<std::int16_t> ids;
    for (const auto& h : all)
        if (auto u = h.lock()) ids.push_back(u->ID);
    battle->BattleDeadtime = 0;
    // The level's room refers to the battle, so the level is let go from the manager and the
    // caller before the battle winds down.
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
    // Stricter than the registration check: any remaining owner of a unit fails here, even if the
    // manager has dropped it. One report is enough, hence the break.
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
    // Looks at the manager's whole list, so bots from elsewhere would fail this too.
    if (auto* bots = App::Manager<Managers::Bots>(); bots && !bots->bots.empty()) {
        ADD_FAILURE() << what << ": bots left running";
        sound = false;
    }
    // Released last, since the checks above still read the battle's state and bots.
    battle.reset();
    return sound;
}

void EffectBattleFixture::Use(const std::shared_ptr<Entites::IUsable>& usable,
                              const std::shared_ptr<Entites::Unit>& author,
                              const std::shared_ptr<Entites::Unit>& enemy) {
    // Does nothing if either unit is dead, even when the usable would land on the author.
    if (author->IsDead || enemy->IsDead) return;
    author->CurrentUsable(usable);
    App::Manager<Managers::Effects>()->Apply(OnEnemy(*usable) ? enemy : author, author, usable, usable->Passive);
}
