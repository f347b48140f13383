/*
 * Loads the roster of bot characters, picks from it by strength, and makes bot units act in
 * battle. Init starts a routine that waits for the game data, builds the rules and asks for the
 * roster; the answer fills Holder and lets CreateOrUpdateBot work. The Get methods rank that
 * roster, and the random ones draw from RoundRandom when it is set. Units in battle are kept in
 * bots and botUnitIds, which must stay in the same order. Tick walks a snapshot of them and calls
 * Action, which picks a usable and a target and hands them to the skill manager.
 */
#include "battle/bots.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/login_info_manager.h"
#include "core/models/character.h"
#include "battle/models/skill_info.h"
#include "economy/models/property.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions/world.h"
#include "persistence/definitions_manager.h"
#include "persistence/models/battle_requests.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"

#include <algorithm>
#include <cstdlib>

namespace Managers {

namespace {

float Now() { return Engine::Instance().TimeF(); }

// A manager that is not there counts as not ready, so the wait simply goes on.
bool DefinitionsReady() {
    auto* definitions = App::Manager<Managers::Definitions>();
    return definitions && definitions->Ready();
}

// A free function that looks the manager up when the answer comes, so an answer arriving after the
// manager is gone is dropped.
void Delivered(Models::Responce<Bots::List> answer) {
    if (auto* bots = App::Manager<Bots>()) bots->ResponceHandler(answer);
}

// The record with skills and items of its own, so that later changes of
// the caller's record stay off the roster.
void CopyInto(Models::Character& to, const Models::Character& from) {
    // Copies the pointers too: until the loops below replace them, both records share the same
    // skill and item objects. Null entries stay null.
    to = from;
    for (auto& skill : to.Skills)
        if (skill) skill = std::make_shared<Models::SkillInfo>(*skill);
    for (auto& item : to.Inventory)
        if (item) item = std::make_shared<Models::Property>(*item);
}

// Compares whole names as the roster stores them, so an entry is matched with its leading "#".
bool Locked(const Models::Character& c, const std::vector<std::string>& lockIds) {
    return std::find(lockIds.begin(), lockIds.end(), c.Name) != lockIds.end();
}

// The interactive object forbids the object skill (effect 184) unless it
// is there and not yet enabled.
bool ObjectSkillBarred(const Models::Battle& battle) {
    return !battle.InteractableObject || battle.InteractableObject->Enabled;
}

}  // namespace

// The roster is asked for only once the game data has loaded.
Task Bots::LoadRoutine() {
    // The rules are built from the definitions, so nothing below may run before this wait ends.
    Until definitionsReady(&DefinitionsReady);
    co_await definitionsReady;
    if (auto* bots = App::Manager<Bots>()) bots->BuildRules();
    Models::BotsRequest body(Amount);
    App::Request<Models::Responce<List>>("battle/get_bots/", &body,
                                         std::function<void(Models::Responce<List>)>(&Delivered));
}

void Bots::Init() { load = AppController::Run(LoadRoutine()); }

// The routine is stopped first, so it cannot wake up later and build rules or send its request for
// a manager already emptied.
void Bots::Uninit() {
    AppController::Stop(load);
    Holder.clear();
    bots.clear();
    botUnitIds.clear();
    ready = false;
}

// Clearing first lets it run again without doubling the rules. Without a document both lists stay
// empty, and Action then finds nothing to use.
void Bots::BuildRules() {
    skillTriggers.clear();
    targetTriggers.clear();
    const auto* document = App::Definitions();
    if (!document) return;
    for (const auto& row : document->Triggers) skillTriggers.emplace_back(row.ID, row.UID);
    for (const auto& row : document->TriggerTargets) targetTriggers.emplace_back(row.ID, row.UID);
}

// Replaces the whole roster and changes the answer's records in place: handling the same answer
// twice would prefix the names and add the equipment twice.
void Bots::ResponceHandler(const Models::Responce<List>& answer) {
    Holder.clear();
    for (const auto& c : answer.Data) {
        if (!c) continue;
        c->Name = fmt::format("#{0}", c->Name);
        std::int32_t constitution = 0, intelligence = 0, strength = 0;
        for (const auto& item : c->Inventory) {
            // Items in slot 0 add nothing: strength 10 with +3 in slot 1 and +5 in slot 0 becomes
            // 13.
            if (!item || item->Slot == 0) continue;
            constitution += item->EnhancedConstitution;
            intelligence += item->EnhancedIntelligence;
            strength += item->EnhancedStrength;
        }
        c->Constitution += constitution;
        c->Intelligence += intelligence;
        c->Strength += strength;
        Holder.push_back(c);
    }
    Log::Info("Боты получены");
    // Set even when the answer held no record: the roster is then empty, but CreateOrUpdateBot may
    // begin to fill it.
    ready = true;
}

void Bots::CreateOrUpdateBot(const CharacterPtr& record) {
    if (!record || !ready) return;
    if (auto stored = GetExactBot(record->ID)) {
        // CopyInto overwrites the whole record, so the roster name is put aside and restored. The
        // update happens in place, and whoever holds the stored pointer sees the new values.
        const std::string name = stored->Name;
        CopyInto(*stored, *record);
        stored->Name = name;
        return;
    }
    Log::Info("add {}", record->Name);
    auto copy = std::make_shared<Models::Character>();
    CopyInto(*copy, *record);
    copy->Name = "#" + record->Name;
    Holder.push_back(std::move(copy));
}

// Returns the roster's own record, not a copy; null when no entry has the ID.
Bots::CharacterPtr Bots::GetExactBot(int characterId) const {
    auto found = std::find_if(Holder.begin(), Holder.end(), [&](const auto& c) { return c->ID == characterId; });
    return found != Holder.end() ? *found : nullptr;
}

Bots::List Bots::Nearest(int aim, const std::vector<std::string>& lockIds) const {
    List candidates;
    for (const auto& c : Holder)
        if (!Locked(*c, lockIds)) candidates.push_back(c);
    // Widened to 64 bits so the difference cannot overflow. For an aim of 130, strengths 100, 150
    // and 140 come out as 140, 150, 100.
    std::stable_sort(candidates.begin(), candidates.end(), [aim](const auto& a, const auto& b) {
        return std::abs(static_cast<long long>(a->StrengthCoefficient) - aim) <
               std::abs(static_cast<long long>(b->StrengthCoefficient) - aim);
    });
    return candidates;
}

Bots::CharacterPtr Bots::DrawNearest(const List& sorted) const {
    if (sorted.empty()) return nullptr;
    const int count = static_cast<int>(std::min<std::size_t>(sorted.size(), 10));
    // An empty list returns before this point and takes no number from the source, which matters
    // when a round is replayed.
    auto& source = RoundRandom ? *RoundRandom : Random::Shared();
    return sorted[static_cast<std::size_t>(source.Range(0, count))];
}

Bots::CharacterPtr Bots::GetBotCharacter(int sc, int percent, const std::vector<std::string>& lockIds,
                                         bool sortLogin) {
    // The flag changes both aim and choice: sc 1000 gives 650 with it and 1300 without. The
    // product is taken in 64 bits, and the division truncates.
    const int aim = sortLogin ? static_cast<int>(static_cast<long long>(sc) * 65 / 100)
                              : static_cast<int>(static_cast<long long>(sc) * 13 / 10);
    auto candidates = Nearest(aim, lockIds);
    // Without the flag percent plays no part: one of the nearest ten is drawn, however far from
    // the aim they are.
    if (!sortLogin) return candidates.empty() ? GetNearestBotCharacter(aim, lockIds) : DrawNearest(candidates);
    // Both limits belong to the band: aim 650 with percent 10 accepts 585 to 715.
    const double low = aim - aim / 100.0 * percent, high = aim + aim / 100.0 * percent;
    if (auto* logins = App::Manager<Managers::LoginInfoManager>()) {
        // Latest login first. The sort is stable, so entries with equal logins stay nearest first,
        // as does the whole list when there is no login manager.
        std::stable_sort(candidates.begin(), candidates.end(), [logins](const auto& a, const auto& b) {
            return logins->GetLastLogin(a->ID).Ticks > logins->GetLastLogin(b->ID).Ticks;
        });
    }
    std::erase_if(candidates, [&](const auto& c) { return c->StrengthCoefficient < low || c->StrengthCoefficient > high; });
    Log::Info("BARB_FOUND_{}", candidates.size());
    // The front is the latest login within the band, chosen without a draw; an empty band falls
    // back to a random pick among the nearest.
    return candidates.empty() ? GetNearestBotCharacter(aim, lockIds) : candidates.front();
}

Bots::CharacterPtr Bots::GetNearestBotCharacter(int sc, const std::vector<std::string>& lockIds) {
    auto candidates = Nearest(sc, lockIds);
    if (candidates.empty()) {
        Log::Info("Не осталось свободных ботов - ищем без ограничений");
        // The locks are given up rather than returning nobody, so null comes back only for an
        // empty roster.
        candidates = Nearest(sc, {});
    }
    if (candidates.empty()) {
        Log::Info("СПИСОК БОТОВ ПУСТ");
        return nullptr;
    }
    return DrawNearest(candidates);
}

// Strength and locks count only when the roster has no newbie; otherwise any newbie may be drawn
// with equal chance.
Bots::CharacterPtr Bots::GetNewbieBotCharacter(int sc, const std::vector<std::string>& lockIds) {
    List newbies;
    for (const auto& c : Holder)
        if (c->Newbie()) newbies.push_back(c);
    if (newbies.empty()) return GetNearestBotCharacter(sc, lockIds);
    auto& source = RoundRandom ? *RoundRandom : Random::Shared();
    return newbies[static_cast<std::size_t>(source.Range(0, static_cast<int>(newbies.size())))];
}

void Bots::AddBot(const UnitPtr& unit, bool) {
    if (!unit) return;
    // Adding the same unit again changes nothing. The plain IDs are compared first, so the weak
    // pointer is locked only on a match; an entry with the same ID but another unit does not block
    // the new one.
    for (std::size_t i = 0; i < botUnitIds.size(); ++i)
        if (botUnitIds[i] == unit->ID && bots[i]->Unit.lock() == unit) return;
    auto* skills = App::Manager<Managers::Skills>();
    if (!skills) return;
    auto holder = skills->GetUsablesHolder(unit->ID);
    auto bot = std::make_shared<Entites::Bot>();
    bot->Unit = unit;
    bot->UnitID = unit->ID;
    // The counts lie just before a unit made by make_shared.
    bot->Hints = {reinterpret_cast<const char*>(unit.get()) - 16, &unit->Battle, &unit->GlobalCooldownEndTime,
                  &unit->IsDead, &unit->CurrentUsable()};
    // These pointers share ownership of the holder while pointing at its member lists: the lists
    // live as long as the bot does, and later changes to them are seen here.
    bot->Skills = std::shared_ptr<Entites::Bot::Usables>(holder, &holder->skills);
    bot->Items = std::shared_ptr<Entites::Bot::Usables>(holder, &holder->consumables);
    bots.push_back(std::move(bot));
    botUnitIds.push_back(unit->ID);
    // Puts the first decision off by 2.3 to 2.8: a bot added at 100 waits until a moment between
    // 102.3 and 102.8. The draw comes from the unit's own source and keeps bots added together
    // from acting in step.
    unit->GlobalCooldownEndTime = Now() + 1.0f + unit->Chance().Range(1.3f, 1.8f);
}

void Bots::RemoveBot(int unitId) {
    const auto at = std::find(botUnitIds.begin(), botUnitIds.end(), unitId);
    if (at == botUnitIds.end()) return;
    const auto found = bots.begin() + (at - botUnitIds.begin());
    // Must come before the erase: the walk holds plain pointers and may still prefetch through
    // this one before it reaches and skips it.
    if (walking) leftDuringWalk.push_back(*found);
    bots.erase(found);
    botUnitIds.erase(at);
}

void Bots::Tick() {
    // A behaviour may replace a bot's unit during the walk: the walk goes
    // over a snapshot and skips whoever left meanwhile.
    // Searching the whole list for each bot made the walk quadratic; only
    // the few that leave during it are remembered.
    walk.clear();
    // Bots added during the walk are not in the snapshot and get their first look on the next
    // frame.
    for (const auto& bot : bots) walk.push_back(bot.get());
    walking = true;
    leftDuringWalk.clear();
    constexpr std::size_t Ahead = 4;
    const std::size_t count = walk.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Two stages: at step 0 bot 8 itself is fetched and the hints of bot 4 are followed.
        // Reading hints needs the bot in memory, which is why its own fetch runs four steps
        // earlier.
        if (i + 2 * Ahead < count) __builtin_prefetch(walk[i + 2 * Ahead]);
        if (i + Ahead < count) walk[i + Ahead]->Prefetch();
        const auto* bot = walk[i];
        if (std::any_of(leftDuringWalk.begin(), leftDuringWalk.end(), [bot](const auto& left) { return left.get() == bot; }))
            continue;
        Action(*bot);
    }
    walking = false;
    // Releases the removed bots, which may destroy them; no plain pointer from the walk is used
    // after this.
    leftDuringWalk.clear();
}

void Bots::Action(const Entites::Bot& bot) {
    auto unit = bot.Unit.lock();
    if (!unit || unit->IsDead) return;
    if (unit->CurrentUsable() || unit->CurrentTarget()) {
        // A unit already busy forgets the hit that RecordAttacker noted in combat.cpp, so it does
        // not react to it once it is free again.
        unit->NeedTriggerMeleeDamage = false;
        unit->NeedTriggerRangeDamage = false;
    }
    auto battle = unit->Battle.lock();
    if (!battle || battle->State() != Models::Battle::BattleState::Active) return;
    const float now = Now();
    // Written as a negated "less than", so a cooldown ending exactly now still waits.
    if (!(unit->GlobalCooldownEndTime.Value() < now) || unit->InUsingState || unit->CurrentUsable() ||
        unit->CurrentTarget())
        return;
    // Holds strong references, so the units outlive the rule calls below. Neither the dead nor the
    // bot itself is filtered out; that is left to the target rule.
    std::vector<UnitPtr> everyone;
    for (const auto& handle : battle->Units)
        if (auto other = handle.lock()) everyone.push_back(other);

    std::shared_ptr<Entites::IUsable> chosen;
    UnitPtr target;
    // Takes the first usable, in list order, with a trigger whose rule accepts and whose target
    // rule finds somebody. Order in the lists is therefore priority.
    auto search = [&](const Entites::Bot::Usables& usables, bool isSkill) {
        for (const auto& usable : usables) {
            if (!usable || usable->Triggers.empty()) continue;
            if (isSkill) {
                if (!usable->Effect) continue;
                if (usable->Effect->ID == 184 && ObjectSkillBarred(*battle)) continue;
            }
            for (const auto& trigger : usable->Triggers) {
                auto rule = std::find_if(skillTriggers.begin(), skillTriggers.end(),
                                         [&](const auto& r) { return r.ID == trigger.Trigger; });
                if (rule == skillTriggers.end() || !rule->Handler(unit, usable)) continue;
                // Skill rules are matched by ID, target rules by UID; a trigger naming an unknown
                // rule is passed over.
                auto aim = std::find_if(targetTriggers.begin(), targetTriggers.end(),
                                        [&](const auto& r) { return r.UID == trigger.Target; });
                if (aim == targetTriggers.end()) continue;
                auto picked = aim->Handler(unit, everyone);
                if (!picked) continue;
                if (isSkill) rule->Callback(unit, usable);
                chosen = usable;
                target = picked;
                return;
            }
        }
    };
    if (bot.Skills) search(*bot.Skills, true);
    // Items get a turn only when no skill was chosen.
    if (!chosen && bot.Items) search(*bot.Items, false);
    if (!chosen || !target || !(chosen->CooldownEndTime < now)) return;
    auto* skills = App::Manager<Managers::Skills>();
    if (skills) skills->Use(unit->ID, Entites::Unit::GetSlot(*chosen), chosen->Type, unit, target);
}

}  // namespace Managers
