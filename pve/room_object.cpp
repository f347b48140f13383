// A room's interactive object: the use gate, the interaction (the walk to
// the object) and the use of its room skill.

#include "battle/battles.h"
#include "battle/effects.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/models/effect.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Models {

namespace {

using Target = Definitions::TargetCode;

float Now() { return Engine::Instance().TimeF(); }

bool Lists(const std::vector<Target>& targets, Target code) {
    return std::find(targets.begin(), targets.end(), code) != targets.end();
}

bool HasLivingEnemy(const Models::Battle& battle, const Entites::Unit& author) {
    for (const auto& unit : battle.LiveUnits())
        if (unit->Team != author.Team) return true;
    return false;
}

}  // namespace

// A missing skill row leaves skill null, and CanUse then refuses every use. The interaction effect
// is created once, without author or target, and Interact fills those in each time.
RoomInteractableObject::RoomInteractableObject(const Definitions::RoomObject& definition)
    : Definition(definition), UsesLeft(definition.UseCount) {
    const auto* definitions = App::Definitions();
    if (const auto* row = definitions ? definitions->MapLevelEffects.Get(definition.Skill) : nullptr)
        skill = std::make_shared<Entites::RoomEffect>(*row, 1);
    else
        Log::Info("Room object {}: no room skill {}", definition.ID, definition.Skill);
    interactRow.UID = "InteractWithObjectEffect";
    interactRow.Name = "InteractWithObjectEffect";
    interactEffect = std::make_shared<Models::Effect>(interactRow, nullptr, nullptr, 0, 0, Definitions::DamageCode::None,
                                                      std::vector<Definitions::ElementCode>{},
                                                      Definitions::AttributeCode::None, InteractDuration, false);
}

// Holds one handler at a time: a new one replaces the previous subscription. usesSub has a meaning
// only while hasUsesSub is true.
void RoomInteractableObject::OnUsesLeftChanged(std::function<void(int)> handler) {
    if (hasUsesSub) UsesLeft.OnChange.Remove(usesSub);
    usesSub = UsesLeft.OnChange.Add([handler = std::move(handler)](const int& left) { handler(left); });
    hasUsesSub = true;
}

// Shared gate of Interact and UseSkill. A true result also guarantees that skill is set and that
// the author's battle still exists, which Interact relies on when it dereferences both.
bool RoomInteractableObject::CanUse(const Entites::Unit& author) const {
    // Only zero means used up. A negative count passes and is never lowered by UseSkill, so it
    // stands for unlimited uses.
    if (UsesLeft.Value() == 0 || !skill) return false;
    if (skill->CooldownEndTime > Now()) return false;
    auto battle = author.Battle.lock();
    if (!battle) return false;
    const auto& states = Definition.UsableStates;
    auto listed = [&](const char* state) { return std::find(states.begin(), states.end(), state) != states.end(); };
    if (battle->State() == Models::Battle::BattleState::Active) {
        // In an active battle the "inBattle" state is needed only while an enemy of the author
        // lives. Once none is left, the object is usable whatever its states say. Outside an
        // active battle "outOfBattle" is required.
        if (HasLivingEnemy(*battle, author) && !listed("inBattle")) return false;
    } else if (!listed("outOfBattle")) {
        return false;
    }
    return true;
}

// Chooses and checks the target, then starts the interaction effect. No use is spent and no
// cooldown starts here; that happens in UseSkill.
void RoomInteractableObject::Interact(const std::shared_ptr<Entites::Unit>& author,
                                      const std::shared_ptr<Entites::Unit>& given, int rskill) {
    Log::Info("Finally interacting ~~~");
    if (!author || !CanUse(*author) || author->InUsingState) return;
    auto battle = author->Battle.lock();
    const auto& targets = skill->Targets;
    std::shared_ptr<Entites::Unit> target;
    bool gathered = false;
    std::vector<std::shared_ptr<Entites::Unit>> candidates;
    if (Definition.UsingType == "random" || Definition.UsingType == "nearest") {
        gathered = true;
        for (const auto& unit : battle->LiveUnits()) {
            const bool enemy = unit->Team != author->Team;
            if ((enemy && Lists(targets, Target::Enemies)) || (!enemy && Lists(targets, Target::Friends)))
                candidates.push_back(unit);
        }
        if (candidates.empty()) {
            // With nobody suitable alive, the author becomes the target, and the check of target
            // kinds below is skipped for this case.
            target = author;
        } else if (Definition.UsingType == "nearest") {
            float best = std::numeric_limits<float>::max();
            for (const auto& unit : candidates) {
                const float d = std::hypot(unit->PosX - author->PosX, unit->PosY - author->PosY);
                // The comma keeps both assignments under the condition. The strict comparison lets
                // the first of two equally near units win.
                if (d < best) best = d, target = unit;
            }
        } else {
            target = candidates[static_cast<std::size_t>(
                battle->Random().Range(0, static_cast<int>(candidates.size())))];
        }
    } else {
        // The client names the target: it must fight in this battle.
        if (!given || given->IsDead || given->Battle.lock() != battle || !battle->Contains(*given)) return;
        target = given;
    }
    if (!(gathered && candidates.empty()) && !Lists(targets, Target::Instantly)) {
        // The author is tested before the team, so it counts as Self and not as Friends. Point in
        // the list admits any kind, and Instantly skips the check altogether.
        const Target kind = target == author                ? Target::Self
                            : target->Team == author->Team ? Target::Friends
                                                            : Target::Enemies;
        if (!Lists(targets, kind) && !Lists(targets, Target::Point)) return;
    }
    // The same effect object serves every interaction, so author, target and both durations are
    // set anew before it is applied.
    interactEffect->Autor = author;
    interactEffect->Target = target;
    interactEffect->Duration = interactEffect->FullDuration = InteractDuration;
    // Makes a further Interact by this unit return early. Nothing in this method clears it.
    author->InUsingState = true;
    // The goal counts the object's own room skill: the client's number is
    // only whether it asked for one.
    if (rskill >= 0 && Definition.Skill >= 0) author->OnUseRoomSkill.Invoke(Definition.Skill);
    if (auto* effects = App::Manager<Managers::Effects>()) effects->Apply(interactEffect, false);
}

// Checks CanUse again, because uses, cooldown or battle state may have changed since Interact.
void RoomInteractableObject::UseSkill(const std::shared_ptr<Entites::Unit>& author,
                                      const std::shared_ptr<Entites::Unit>& target) {
    if (!author || !CanUse(*author)) return;
    const float now = Now();
    author->OnShowCastBar.Invoke(*author, skill->CastTime);
    author->CastEndTime = now + skill->CastTime;
    // The cooldown runs from the start of the cast, not its end. At time 100 with a cast of 2 and
    // a cooldown of 10, the cast ends at 102 and the object is ready at 110.
    skill->CooldownStartTime = now;
    skill->CooldownEndTime = now + skill->Cooldown;
    // Only the effect depends on having a target; the cooldown and the use are spent without one
    // too.
    if (auto* effects = App::Manager<Managers::Effects>(); effects && target) effects->Apply(target, author, skill, false);
    // A count of 1 drops to 0, after which CanUse refuses. A count of -1 stays as it is.
    if (UsesLeft.Value() >= 0) UsesLeft = std::max(UsesLeft.Value() - 1, 0);
    Log::Info("USESLEFT: {}", UsesLeft.Value());
    auto battle = author->Battle.lock();
    auto* battles = App::Manager<Managers::Battles>();
    auto* pve = App::Manager<Managers::PvE>();
    if (battle && battles && pve) {
        // Finds the run through the first unit in the battle with a CharacterPrototype, who need
        // not be the author. That unit's ID leads to a proxy, the proxy's account to the run, and
        // the run's current room gets the trigger. If a link is missing, the trigger is skipped
        // but the use still stands.
        std::shared_ptr<Entites::Unit> player;
        for (const auto& handle : battle->Units)
            if (auto unit = handle.lock(); unit && unit->CharacterPrototype) {
                player = unit;
                break;
            }
        std::shared_ptr<Entites::Proxy> proxy;
        for (const auto& p : battles->Proxies) {
            auto avatar = p ? p->Avatar.lock() : nullptr;
            if (player && avatar && avatar->ID == player->ID) {
                proxy = p;
                break;
            }
        }
        auto run = proxy && proxy->Account ? pve->GetProgress(proxy->Account->ID) : nullptr;
        if (run && run->CurrentRoom) run->CurrentRoom->TriggerHandler(::BattleTriggerType::object_use_all, skill->ID, 1);
    }
    // Called last, so the callback already sees the new cooldown and remaining uses.
    if (OnUseSkill) OnUseSkill();
}

std::shared_ptr<RoomInteractableObject> RoomInteractableObject::Of(const Models::Battle& battle) {
    return battle.RoomObject;
}

}  // namespace Models
