/*
 * Creates monster units from their definitions and places them in a running battle. Allies are
 * made and attached at once in Start, while the cage and the box only set deadlines there and act
 * later in Tick, where a flag per step keeps it from running twice. Value and SecondValue of the
 * model hold monster ids, a team or the blast's strength, depending on the kind. A unit is created
 * before its place in the battle is settled, so paths that cannot keep it end in Discard or
 * UnitLeave.
 */
#include "effects/summons.h"

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/messages/scene_events.h"
#include "battle/models/battle.h"
#include "battle/units.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "effects/registry.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/routine/task.h"
#include "pve/messages/room_events.h"
#include "pve/pve.h"
#include "core/app_controller.h"

#include <cmath>
#include <cstdlib>

namespace Controllers::Effects {

namespace {

// The initialiser runs the registrations at static initialisation. The chain short-circuits, so a
// name is registered only if the ones before it returned true.
[[maybe_unused]] const bool registered =
    Register<MonsterAllyEffect>("MonsterAllyEffect") && Register<MonsterAllyEffect>("MonsterAllyEffect2") &&
    Register<CageEffect>("CageEffect") && Register<CreatorBoxEffect>("CreatorBoxEffect");

namespace V = VisualCodes;
using A = Definitions::AttributeCode;
using State = Models::Battle::BattleState;

// Null when there is no definitions document, so callers test the result before they build a unit.
const Definitions::Monster* MonsterOf(std::int32_t id) {
    const auto* document = App::Definitions();
    return document ? document->MapMonsters.Get(id) : nullptr;
}

// Drops a unit that never joined a battle, so nothing of it stays registered.
void Discard(const UnitPtr& unit) {
    if (auto* units = App::Manager<Managers::Units>(); units && unit) units->RemoveUnit(unit->ID);
}

// Walks the refused cage monster 20 units aside and removes it on arrival,
// or when it or its battle is gone.
Task UnitLeave(std::weak_ptr<Entites::Unit> handle) {
    // Only the default spot moves here; the loop waits for PosX, which is changed elsewhere, to
    // come within 0.01 of it.
    if (auto unit = handle.lock()) unit->DefaultPosX -= 20.0f;
    while (true) {
        auto unit = handle.lock();
        if (!unit) co_return;
        const auto battle = unit->Battle.lock();
        const bool over = battle && battle->State() == State::Unactive;
        if (std::abs(unit->PosX - unit->DefaultPosX) <= 0.01f || over) break;
        // The strong reference is dropped before the wait, so this task does not keep the unit
        // alive between frames.
        unit.reset();
        co_await NextFrame{};
    }
    if (auto unit = handle.lock()) {
        // The id is copied before the reference goes, because both managers remove by id.
        const auto id = unit->ID;
        unit.reset();
        if (auto* units = App::Manager<Managers::Units>()) units->RemoveUnit(id);
        if (auto* bots = App::Manager<Managers::Bots>()) bots->RemoveBot(id);
    }
}

}  // namespace

// Allies are built with their author's Power attribute; cage and box monsters, or allies without
// an author, get a power of 1. The unit belongs to no battle yet, so the caller must attach or
// discard it.
UnitPtr Summon::GetMonsterUnit(const Definitions::Monster& monster) const {
    auto* units = App::Manager<Managers::Units>();
    auto author = Autor();
    if (!units) return nullptr;
    const std::int32_t power = kind_ == Kind::Allies && author ? author->Attribute(A::Power) : 1;
    return units->CreateUnit(monster, power, 1.0f, 1.0f);
}

void Summon::Start() {
    auto author = Autor();
    if (!author) return;
    const float now = Now();
    switch (kind_) {
    case Kind::Allies: return SummonAllies(author);
    case Kind::Cage: startAction = now + 0.5f; return;
    case Kind::CreatorBox:
        // All three deadlines count from the start, not from each other: with now at 10, the build
        // ends at 11.0, the blast comes at 13.3 and the monster at 13.8.
        animationEnd = now + 1.0f, explodeTime = now + 3.3f, appearTime = now + 3.8f;
        author->SetAnimation(static_cast<std::uint8_t>(V::Animations::RobotCreation), false);
        return;
    }
}

void Summon::SummonAllies(const UnitPtr& author) {
    struct Place {
        std::int32_t id;
        float x, y, defaultX;
    };
    // Written for the left side: x is where the unit enters and defaultX where it is to stand. For
    // team 2 and above the side factor mirrors both, so -18 and -8 become 18 and 8, while y stays
    // as it is.
    const Place places[] = {{Model->Value, -18.0f, -2.7f, -8.0f}, {Model->SecondValue, -13.5f, 0.7f, -6.5f}};
    for (const auto& place : places) {
        // An id of 0 marks an empty slot, so a summon may bring one ally or none.
        if (place.id == 0) continue;
        const auto* monster = MonsterOf(place.id);
        auto unit = monster ? GetMonsterUnit(*monster) : nullptr;
        if (!unit) continue;
        // The summoner's own battle, never another one holding a unit of its name.
        auto battle = author->Battle.lock();
        if (!battle) {
            Log::Info("ERROR MONSTER ALLY - NO BATTLE {}", author->Name);
            Discard(unit);
            return;
        }
        const float side = author->Team >= 2 ? -1.0f : 1.0f;
        unit->PosX = place.x * side, unit->PosY = place.y;
        unit->DefaultPosX = place.defaultX * side, unit->DefaultPosY = place.y;
        battle->AttachUnit(0, unit, author->Team, true, false, false, false, false);
        battle->ReinitUnit(unit);
    }
}

void Summon::AttachUnitToBattle(const UnitPtr& unit, std::uint8_t team, bool bot, bool firstRoom, bool isCage,
                                bool isCreator) {
    auto target = Target();
    const auto battle = target ? target->Battle.lock() : nullptr;
    // Without a battle to join, the fresh unit is removed here, so callers need no clean-up of
    // their own after this call.
    if (!battle) return Discard(unit);
    battle->AttachUnit(0, unit, team, bot, !(bot || firstRoom), isCage, isCreator, true);
    unit->SetAction(nullptr, nullptr);
    if (bot) unit->GlobalCooldownEndTime.SetValue(Now() + 5.0f);
    auto* pve = App::Manager<Managers::PvE>();
    const auto* rooms = pve ? pve->GetCurrentRoom(*battle) : nullptr;
    if (!rooms || rooms->empty()) return;
    rooms->front()->Subscribe(unit);
    if (!isCage) return;
    // Monsters on the players' side: the first two become the run's allies.
    int count = 0;
    // The count is taken after AttachUnit. A result of 1 fills Ally1, 2 fills Ally2, and from 3 on
    // neither slot changes.
    for (const auto& handle : battle->Units)
        if (auto u = handle.lock(); u && u->Team == 1 && !u->CharacterPrototype) ++count;
    if (unit->Team != 1 || count > 2) return;
    // The level is found by the address of its room list, so GetCurrentRoom has to return the
    // level's own list and not a copy.
    for (const auto& level : pve->levels)
        if (level && &level->rooms == rooms) (count == 1 ? level->Ally1 : level->Ally2) = unit;
}

void Summon::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (kind_ == Kind::CreatorBox) return TickBox(author, target);
    if (kind_ == Kind::Cage && !actionDone && Passed(startAction)) {
        // Set before the release, so a missing object or monster is not tried again on the next
        // tick.
        actionDone = true;
        ReleaseCaged(author, target);
    }
}

void Summon::ReleaseCaged(const UnitPtr& author, const UnitPtr& target) {
    const auto battle = author->Battle.lock();
    const auto* object = battle ? battle->InteractableObject : nullptr;
    const auto* monster = MonsterOf(Model->Value);
    if (!object || !monster) {
        Log::Info("we are Caging the Effect: no room object or monster {}", Model->Value);
        return;
    }
    auto unit = GetMonsterUnit(*monster);
    if (!unit) return;
    // Position and team go onto the unit before CanPlace, which is handed the unit itself. The
    // room object and the battle state come from the author's battle, the placement check from the
    // target's.
    unit->PosX = object->PosX, unit->PosY = object->PosY;
    const auto team = static_cast<std::uint8_t>(Model->SecondValue);
    unit->Team = team;
    unit->instMetod = 1;
    unit->SetDirectFlip(true);
    const auto placeIn = target->Battle.lock();
    if (placeIn && placeIn->CanPlace(target, unit)) {
        AttachUnitToBattle(unit, team, true, false, true, false);
        const bool wasActive = battle->State() == State::Active;
        bool activated = false;
        // Only a monster of team 2 wakes an idle battle; one let out on another team leaves the
        // state alone.
        if (!wasActive && Model->SecondValue == 2) {
            battle->State(State::Active);
            activated = true;
        }
        int enemies = 0;
        for (const auto& handle : battle->Units)
            if (auto u = handle.lock(); u && !u->IsDead && u->Team != author->Team) ++enemies;
        // The party is told to hide its next step if a running battle has living units outside the
        // author's team, or if this monster has just started the fight. A team 1 monster in an
        // idle battle sends nothing.
        if ((enemies > 0 && wasActive) || activated)
            if (auto proxy = FindAuthorProxy(*Model))
                BroadcastToParty(*proxy, [] { return std::make_unique<HideNextEvent>(); });
    } else {
        // A refused monster is still handed to the battle; UnitLeave then takes it away and
        // removes it from the managers.
        AppController::Run(UnitLeave(unit));
        AttachUnitToBattle(unit, team, true, false, true, false);
    }
    Log::Info("we are Caging the Effect");
}

// The three steps are separate checks rather than a chain, so after a long frame several may run
// in one tick, still in the order build, blast, monster.
void Summon::TickBox(const UnitPtr& author, const UnitPtr& target) {
    const auto battle = author->Battle.lock();
    if (!animDone && Passed(animationEnd)) {
        animDone = true;
        if (auto proxy = battle ? FindPlayerProxy(*battle) : nullptr)
            BroadcastToParty(*proxy, [] { return std::make_unique<BoxCreationEvent>(0); });
    }
    if (!isExploded && Passed(explodeTime)) {
        isExploded = true;
        if (auto proxy = battle ? FindPlayerProxy(*battle) : nullptr) {
            BroadcastToParty(*proxy, [] { return std::make_unique<BoxCreationEvent>(1); });
            const auto team = author->Team;
            auto victims = UnitsInBox(*target, boxPos[0], boxPos[1], 4.0f, 3.0f,
                                      [team](const Unit& unit) { return unit.Team != team; });
            auto settings = SettingsOf(*Model, Model->Value);
            // Copied by value into the callback, which then needs neither the author nor this
            // effect. The blood faces against the author's flip and shows only where damage was
            // dealt.
            const bool flip = author->Flip;
            if (auto* combat = Rules())
                combat->DealMassDamage(
                    author, Handles(victims), settings,
                    [flip](const UnitPtr& hit, std::int32_t damage) {
                        if (damage > 0 && hit)
                            hit->ShowSpineEffect(static_cast<std::uint8_t>(V::SpineEffects::blood02), !flip, false,
                                                 -1.0f, false, 0);
                    },
                    nullptr);
        }
    }
    if (!isAppear && Passed(appearTime)) {
        isAppear = true;
        OpenBox(author, target);
    }
}

void Summon::OpenBox(const UnitPtr& author, const UnitPtr& target) {
    const auto* monster = MonsterOf(Model->SecondValue);
    auto unit = monster ? GetMonsterUnit(*monster) : nullptr;
    if (!unit) return;
    unit->PosX = boxPos[0], unit->PosY = boxPos[1];
    // The box's monster is put on team 2 whatever team the author is on.
    unit->Team = 2;
    unit->instMetod = 0;
    unit->SetDirectFlip(true);
    const auto battle = target->Battle.lock();
    if (battle && battle->CanPlaceEnemy(target, unit)) {
        AttachUnitToBattle(unit, 2, true, false, false, true);
        // As the designers set it: the monster ID 2 activates the battle.
        if (const auto own = author->Battle.lock(); Model->SecondValue == 2 && own && own->State() != State::Active)
            own->State(State::Active);
    } else {
        // Unlike the cage's monster, a refused one does not walk off; it is removed at once.
        Discard(unit);
    }
    Log::Info("we are Caging the Effect");
}

void Summon::Finish() {
    // Of the three kinds only the box set an animation on its author in Start, so only it has an
    // action to clear.
    if (kind_ == Kind::CreatorBox) ClearAction(*this);
}

}  // namespace Controllers::Effects
