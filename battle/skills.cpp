/*
 * Keeps the usables holder of each unit and decides whether a request to use something goes ahead.
 * Use checks the holder, the battle's state, the cooldown, the stock and the target in turn, and
 * then sets the action on the unit; the effects of a skill are applied by UseSkillAction in
 * unit_steps.cpp. GetUsablesHolder resets cooldowns, so code that just reads has to take
 * GetUsablesHolderCor.
 */
#include "battle/skills.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>

namespace Managers {

namespace {

// The room effect usable before the battle starts.
constexpr std::int32_t OutOfBattleRoomEffect = 34;

bool Contains(const std::vector<::Definitions::TargetCode>& targets, ::Definitions::TargetCode code) {
    return std::find(targets.begin(), targets.end(), code) != targets.end();
}

}  // namespace

Skills::Holder Skills::GetUsablesHolder(std::int16_t unitId) {
    // A reference to the map's own slot, so the new holder assigned below is stored as well as
    // returned.
    auto& holder = usablesHolders[unitId];
    if (holder) holder->ResetCooldowns();
    else holder = std::make_shared<Models::UsablesHolder>();
    return holder;
}

Skills::Holder Skills::GetUsablesHolderCor(std::int16_t unitId) const {
    auto it = usablesHolders.find(unitId);
    return it == usablesHolders.end() ? nullptr : it->second;
}

void Skills::ClearSkills(std::int16_t unitId) {
    if (auto holder = GetUsablesHolderCor(unitId)) holder->ClearSkills();
}

void Skills::Use(std::int32_t unitID, std::int32_t usableID, Entites::UsableType type, const UnitPtr& autor,
                 const UnitPtr& target) {
    const auto it = usablesHolders.find(static_cast<std::int16_t>(unitID));
    // The range test guards the cast above: 65537 narrows to 1 and would otherwise reach the
    // holder of unit 1.
    if (unitID < INT16_MIN || unitID > INT16_MAX || it == usablesHolders.end() || !it->second) {
        Log::Error("SkillHolder for unitID: {} not found!", unitID);
        return;
    }
    auto usable = it->second->Get(usableID, type);
    if (!usable || usable->Passive || !autor) return;
    auto battle = autor->Battle.lock();
    if (!battle) return;
    const bool outOfBattle = type == Entites::UsableType::RoomEffect &&
                             (usableID == OutOfBattleRoomEffect || battle->AllowsOutOfBattle());
    if (type == Entites::UsableType::RoomEffect && battle->State() != Models::Battle::BattleState::Active &&
        !outOfBattle)
        return;
    // Nothing else is used during the countdown or once the outcome is fixed.
    if (!outOfBattle && !battle->InPlay()) return;
    if (usable->CooldownEndTime > Engine::Instance().TimeF()) return;
    if (const auto* item = dynamic_cast<const Entites::BattleItem*>(usable.get()))
        if (!item->Item || item->Item->Amount < 1) return;
    using T = ::Definitions::TargetCode;
    // Without Instantly a target is required, even for Point, which then accepts any relation.
    // With Enemies alone a teammate is refused; with Enemies and Point it passes.
    if (!Contains(usable->Targets, T::Instantly)) {
        if (!target) return;
        const T relation = target->ID == autor->ID ? T::Self : target->Team == autor->Team ? T::Friends : T::Enemies;
        if (!Contains(usable->Targets, relation) && !Contains(usable->Targets, T::Point)) return;
    }
    if (type == Entites::UsableType::RoomEffect) autor->OnUseRoomSkill(usableID);
    autor->SetAction(usable, target);
}

}  // namespace Managers
