/*
 * Runs three boss mechanics. The music is driven by a coroutine that outlives the Start call,
 * while the cage and the transformation advance in Tick through latched flags and deadlines. The
 * cage passes from a delayed strike to Callback, which locks the target, and then to Finish, which
 * unlocks it and may set off an explosion. The transformation watches the author's remaining
 * health and rebuilds the unit in place from another monster definition.
 */
#include "effects/bosses.h"

#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "battle/messages/scene_events.h"
#include "battle/models/battle.h"
#include "battle/models/skill_info.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "core/visual_codes.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/character.h"
#include "core/server.h"
#include "effects/registry.h"
#include "matchmaking/parties.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/routine/task.h"

namespace Controllers::Effects {

namespace {

[[maybe_unused]] const bool registered = Register<BossMonsterEffect>("BossMonsterEffect") &&
                                         Register<BoneCellEffect>("BoneCellEffect") &&
                                         Register<TransformationEffect>("TransformationEffect");

namespace V = VisualCodes;
using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;

void SendAll(const std::vector<Net::ConnectionPtr>& connections, float par) {
    for (const auto& connection : connections) SendTo(connection, BossMusicEvent(par));
}

// Waits for the boss's battle, then plays the music to the first player's
// party until the boss dies. Ends when the boss or its battle is gone.
Task Doing(std::weak_ptr<Entites::Unit> handle) {
    // Filled by the loop and kept afterwards, so the battle can't vanish while its units are read.
    std::shared_ptr<Models::Battle> battle;
    while (true) {
        auto boss = handle.lock();
        if (!boss) co_return;
        battle = boss->Battle.lock();
        if (battle) break;
        // Dropped before the wait. A strong pointer held in the coroutine frame across frames
        // would keep the boss alive and defeat the weak handle.
        boss.reset();
        co_await NextFrame{};
    }
    if (battle->State() == Models::Battle::BattleState::Unactive) co_return;
    // Stays 0 when the battle has no unit with a character, and the routine then ends without
    // music.
    int character = 0;
    for (const auto& unit : battle->Units)
        if (auto u = unit.lock(); u && u->CharacterPrototype && u->CharacterPrototype->ID != 0) {
            character = u->CharacterPrototype->ID;
            break;
        }
    auto* parties = App::Manager<Managers::Parties>();
    // Locked again because the pointer taken in the loop is already gone.
    auto boss = handle.lock();
    if (!character || !parties || !boss) co_return;
    const auto connections = parties->GetPartyConnections(character);
    SendAll(connections, 1.0f);
    // The handler owns a copy of the connection list made when the music started, so the same
    // connections get the stop event, whatever happens to the party meanwhile.
    boss->OnDeath.Add([connections](Entites::Unit&) { SendAll(connections, 0.0f); });
}

}  // namespace

void BossMonsterEffect::Start() {
    Log::Info("<color=blue>Start BOSS MONSTER Bonus</color>: {}", Model->Value);
    Log::Info("Hello");
    // The routine receives only a weak handle, so starting it doesn't prolong the author's life.
    if (auto author = Autor()) AppController::Run(Doing(author));
}

void BoneCellEffect::Start() {
    auto author = Autor();
    if (!author) return;
    endAnimationTime = Now() + 0.33f;
    author->SetAnimation(static_cast<std::uint8_t>(V::Animations::BoneCell), false);
}

// The strike lands once, 0.33 seconds after the start. An interruption before that sets
// stepCompleted, and the blow never comes.
void BoneCellEffect::Tick() {
    auto author = Autor();
    auto target = Target();
    if (!author || !target) return;
    if (author->Interrupted() && !stepCompleted) stepCompleted = true;
    if (stepCompleted || !Passed(endAnimationTime)) return;
    // Set before the strike, so no later Tick can repeat it.
    stepCompleted = true;
    auto settings = SettingsOf(*Model, Model->Value);
    auto* combat = Rules();
    if (!combat) return;
    if (author->Team == target->Team) {
        combat->Heal(author, target, settings, nullptr);
        // An ally is always caged: the 1 stands for a successful hit and doesn't depend on the
        // amount healed.
        return Callback(1);
    }
    combat->DealDirectDamage(author, target, settings, [this](std::int32_t value) { Callback(value); });
}

// Locks the target only for a positive value, so a blow that dealt nothing leaves it free. The
// action is cleared in both cases.
void BoneCellEffect::Callback(std::int32_t value) {
    auto target = Target();
    if (value > 0 && target) {
        const float now = Now();
        target->GlobalCooldownStartTime = now;
        target->GlobalCooldownEndTime.SetValue(now + Model->FullDuration);
        // A counter rather than a flag, so ending this cage doesn't lift an interruption that
        // another effect still holds.
        target->InterruptCount(target->InterruptCount() + 1);
        target->IsImmortal(true);
        target->isCaged = true;
        target->ShowFloorSpineEffect(static_cast<std::uint8_t>(V::FloorSpineEffects::cage01), target->Flip, false, -1.0f,
                                     false, 3);
        applied = true;
        // Restarts the lifetime at the hit, so the wind-up isn't taken from the time in the cage.
        Model->Duration = Model->FullDuration;
        // Shortens the cage to one second. The cooldown above was already set with the longer
        // duration; Finish pulls it back to the current time.
        if (target->oneSec > 0) Model->Duration = Model->FullDuration = 1.0f;
    }
    ClearAction(*this);
}

void BoneCellEffect::Finish() {
    auto target = Target();
    // Without a closed cage there is nothing to undo. Clearing applied makes a repeated Finish or
    // Cancel harmless to the interrupt counter and keeps the explosion from going off twice.
    if (!applied || !target) return;
    applied = false;
    target->InterruptCount(target->InterruptCount() - 1);
    target->GlobalCooldownEndTime.SetValue(Now());
    // Lifted before the explosion below, so a caged enemy among the victims is no longer immortal
    // when the damage arrives.
    target->IsImmortal(false);
    target->isCaged = false;
    target->ShowFloorSpineEffect(static_cast<std::uint8_t>(V::FloorSpineEffects::cage01), target->Flip, false, -1.0f,
                                 true, 0);
    auto author = Autor();
    if (!author) return;
    const std::int32_t burst = author->CombatAttribute(C::AddJailerBoneCageExplosionDamage);
    if (burst <= 0) return;
    target->ShowParticleEffect(static_cast<std::uint8_t>(V::ParticleEffects::ShieldSphereBlast), true, 0);
    const auto team = author->Team;
    // The box is centred on the caged unit, but the teams are judged from the author, so a caged
    // ally sets off a blast against the enemies around it.
    auto victims = UnitsInBox(*target, target->PosX, target->PosY, 4.0f, 3.0f,
                              [team](const Unit& unit) { return unit.Team != team; });
    auto settings = SettingsOf(*Model, burst);
    if (auto* combat = Rules()) combat->DealMassDamage(author, Handles(victims), settings, nullptr, nullptr);
}

void TransformationEffect::Tick() {
    auto author = Autor();
    if (!author) return;
    const double health = author->Attribute(A::Health);
    // Percentage of health left: with 200 health and 150 damage taken it is 25, which triggers for
    // a Value of 30 but not for 25. Zero health counts as 0 per cent, avoiding the division.
    const double left = health > 0 ? (1.0 - author->CombatAttribute(C::Damage) / health) * 100.0 : 0.0;
    // Latched: healing back above the limit during the next 0.25 seconds doesn't stop the change.
    if (!triggered && left < Model->Value) {
        triggered = true;
        author->ShowSpineEffect(static_cast<std::uint8_t>(V::SpineEffects::transformation01), !author->Flip, false,
                                -1.0f, false, 0);
        endTime = Now() + 0.25f;
    }
    if (triggered && !started && Passed(endTime)) {
        started = true;
        Transform(author);
    }
}

// Turns the author into the monster with the id SecondValue while keeping the same unit object. An
// unknown id leaves it untouched, and since started is already set, there is no second attempt.
void TransformationEffect::Transform(const UnitPtr& author) {
    const auto* document = App::Definitions();
    const auto* monster = document ? document->MapMonsters.Get(Model->SecondValue) : nullptr;
    if (!monster) return;
    author->Name = monster->GameName;
    author->OnChangeName.Invoke(*author, author->Name);
    author->OnSkinTransform.Invoke(*author);
    auto* skills = App::Manager<Managers::Skills>();
    // The old skills go before the new list is installed at the end.
    if (skills) skills->ClearSkills(author->ID);
    // A copy of its own, so the unit doesn't point into the definitions document.
    author->MonsterPrototype = std::make_shared<const Definitions::Monster>(*monster);
    author->SetAttribute(A::Intelligence, monster->Intelligence);
    author->SetAttribute(A::Constitution, monster->Constitution);
    author->SetAttribute(A::Strength, monster->Strength);
    // Health is derived from the new constitution and must be set before the heal that follows.
    author->SetAttribute(A::Health, Entites::Unit::HealthFunc(0, monster->Constitution));
    if (auto* combat = Rules()) combat->SimpleHeal(author, author, 10000);
    Models::UsablesHolder::Infos infos;
    for (std::size_t i = 0; i < monster->Skills.size(); ++i) {
        auto info = std::make_shared<Models::SkillInfo>();
        // Slots count from 1, so the first skill of the definition gets slot 1.
        info->Skill = monster->Skills[i], info->Level = 0, info->Slot = static_cast<std::int32_t>(i) + 1;
        infos.push_back(std::move(info));
    }
    if (auto holder = skills ? skills->GetUsablesHolder(author->ID) : nullptr) holder->SetUsablesMonster(*author, infos);
    // Only a bot is handed back to the bot logic.
    if (!author->IsBot) return;
    if (auto* bots = App::Manager<Managers::Bots>()) {
        bots->RemoveBot(author->ID);
        bots->AddBot(author, false);
    }
}

}  // namespace Controllers::Effects
