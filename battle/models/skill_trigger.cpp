/*
 * Turns a rule name into a test of whether a bot may use one of its usables at this moment. The
 * constructor looks the name up in a static table and keeps plain function pointers; Handler runs
 * the test and Callback the follow-up. The two damage rules share marks and attacker IDs stored on
 * the unit, and a test that fails clears its own mark, so asking has side effects. The follow-up
 * wipes the marks, so it must come after whatever still needs the attacker's ID, such as the
 * LastAttacker rules in target_trigger.cpp.
 */
#include "battle/models/skill_trigger.h"

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <map>

namespace Models {

namespace {

using C = Definitions::CombatAttributeCode;
using A = Definitions::AttributeCode;

// Strict: a cooldown that ends exactly now still counts as running here, while Skills::Use accepts
// it.
bool Ready(const Entites::IUsable& skill) { return skill.CooldownEndTime < Engine::Instance().TimeF(); }
bool Busy(const Entites::Unit& u) { return u.InUsingState || u.Immobilized() || u.Interrupted(); }
// Damage taken above factor of the health, in floats and strictly.
bool Lost(const Entites::Unit& u, float factor) {
    return static_cast<float>(u.CombatAttribute(C::Damage)) > factor * static_cast<float>(u.Attribute(A::Health));
}

void ForgetAttackers(Entites::Unit& u) {
    u.NeedTriggerMeleeDamage = false;
    u.NeedTriggerRangeDamage = false;
    u.LastAttackerRangeID = 0;
    u.LastAttackerMeleeID = 0;
}

bool Available(Entites::Unit&, Entites::IUsable& s) { return Ready(s); }
bool OnStartPoint(Entites::Unit&, Entites::IUsable&) { return true; }
bool RecieveDamageMelee(Entites::Unit& u, Entites::IUsable& s) {
    // On success the mark and the attacker's ID stay for the choice of target. On any failure both
    // are dropped, so a hit taken during the cooldown or while busy is forgotten instead of being
    // answered later.
    if (Ready(s) && u.NeedTriggerMeleeDamage && !Busy(u)) return true;
    u.NeedTriggerMeleeDamage = false;
    u.LastAttackerMeleeID = 0;
    return false;
}
bool RecieveDamageRange(Entites::Unit& u, Entites::IUsable& s) {
    if (Ready(s) && u.NeedTriggerRangeDamage && !Busy(u)) return true;
    u.NeedTriggerRangeDamage = false;
    u.LastAttackerRangeID = 0;
    return false;
}
bool RecieveDamageCallback(Entites::Unit& u, Entites::IUsable&) {
    // Clears both kinds, so answering a melee hit also discards a ranged hit still waiting.
    ForgetAttackers(u);
    return true;
}
bool AvailableHPLess50Percent(Entites::Unit& u, Entites::IUsable& s) { return Ready(s) && Lost(u, 0.5f); }
// Less than 75 percent left means more than 25 percent lost: of 200 health, 51 damage passes and
// 50 does not.
bool AvailableHPLess75Percent(Entites::Unit& u, Entites::IUsable& s) { return Ready(s) && Lost(u, 0.25f); }
bool Enemy49(Entites::Unit& u, Entites::IUsable& s) {
    if (!Ready(s)) return false;
    auto battle = u.Battle.lock();
    if (!battle) return false;
    for (const auto& handle : battle->Units) {
        auto other = handle.lock();
        if (other && other->MonsterPrototype && other->MonsterPrototype->ID == 49) return true;
    }
    return false;
}
bool AuthorInDefaultPosition(Entites::Unit& u, Entites::IUsable& s) { return Ready(s) && u.InDefaultPosition(); }

// By exact name, misspellings included.
const std::map<std::string, SkillTrigger::Rule, std::less<>>& Rules() {
    static const std::map<std::string, SkillTrigger::Rule, std::less<>> rules{
        {"Available", &Available},
        {"OnStartPoint", &OnStartPoint},
        {"RecieveDamageMelee", &RecieveDamageMelee},
        {"RecieveDamageMeleeCallback", &RecieveDamageCallback},
        {"RecieveDamageRange", &RecieveDamageRange},
        {"RecieveDamageRangeCallback", &RecieveDamageCallback},
        {"AvailableHPLess50Percent", &AvailableHPLess50Percent},
        {"AvailableHPLess75Percent", &AvailableHPLess75Percent},
        {"AvailableAndEnemyID49", &Enemy49},
        {"AuthorInDefaultPosition", &AuthorInDefaultPosition},
    };
    return rules;
}

}  // namespace

SkillTrigger::SkillTrigger(std::int32_t id, std::string uid) : ID(id), UID(std::move(uid)) {
    const auto& rules = Rules();
    const auto rule = rules.find(UID);
    if (rule == rules.end()) {
        Log::Info("Method is null {}", UID);
        return;
    }
    handler = rule->second;
    // For RecieveDamageMelee this finds RecieveDamageMeleeCallback; Available has no such entry,
    // and its Callback then answers true.
    const auto follow = rules.find(UID + "Callback");
    if (follow == rules.end()) Log::Info("Method callback is null {}", UID);
    else callback = follow->second;
}

bool SkillTrigger::Handler(const UnitPtr& author, const Usable& skill) const {
    return handler && author && skill && handler(*author, *skill);
}

bool SkillTrigger::Callback(const UnitPtr& author, const Usable& skill) const {
    if (!callback || !author || !skill) return true;
    return callback(*author, *skill);
}

bool SkillTrigger::AvailableAndEnemyID49(const UnitPtr& author, const Usable& skill) {
    return author && skill && Enemy49(*author, *skill);
}

}  // namespace Models
