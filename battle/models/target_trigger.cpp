/*
 * Picks a target for a bot from a candidate list by a rule bound to a name. The constructor finds
 * the rule in a static table, and Handler calls it with the author and the list. Rules that look
 * for the most or least hurt unit go through TwoPass, which first settles whether there is a
 * target and then improves on it; others take the first match in list order or draw at random.
 * Hurt is compared as the share of health lost, and list order decides ties. Null candidates are
 * skipped, and no match gives null.
 */
#include "battle/models/target_trigger.h"

#include "battle/combat.h"
#include "battle/entities/unit.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace Models {

namespace {

using UnitPtr = TargetTrigger::UnitPtr;
using Units = std::vector<UnitPtr>;
using A = Definitions::AttributeCode;
using C = Definitions::CombatAttributeCode;
using Test = std::function<bool(const Entites::Unit&)>;

// Damage taken over maximum health in 32-bit floats; a unit without health
// gets what the division would give (infinity, or NaN for no damage).
float Share(const Entites::Unit& u) {
    const float damage = static_cast<float>(u.CombatAttribute(C::Damage));
    const float health = static_cast<float>(u.Attribute(A::Health));
    // A result of NaN compares false both ways, so a unit with neither health nor damage cannot
    // replace a pick, and once picked by share it is not replaced.
    if (health != 0.0f) return damage / health;
    if (damage > 0) return std::numeric_limits<float>::infinity();
    if (damage < 0) return -std::numeric_limits<float>::infinity();
    return std::numeric_limits<float>::quiet_NaN();
}

bool Has(const Entites::Unit& u, Models::Tags tag) { return std::find(u.Tags.begin(), u.Tags.end(), tag) != u.Tags.end(); }
// Caging lifts the protection: an immortal unit that is caged may be aimed at.
bool Untouchable(const Entites::Unit& u) { return u.IsImmortal() && !u.isCaged; }
bool Casting(const Entites::Unit& u) { return u.CastEndTime > Engine::Instance().TimeF(); }
// Lost more than factor of its health, as floats and strictly.
bool Lost(const Entites::Unit& u, float factor) {
    return static_cast<float>(u.CombatAttribute(C::Damage)) > static_cast<float>(u.Attribute(A::Health)) * factor;
}

// Holds a reference, so it must not outlive the author; the rules use it as a local that ends with
// the call.
struct Is {
    const Entites::Unit& author;
    bool Ally(const Entites::Unit& u) const { return u.Team == author.Team; }
    bool Enemy(const Entites::Unit& u) const { return u.Team != author.Team; }
};

// The first that passes entry, then replaced by later ones (never the first
// position) that pass scan and are better.
UnitPtr TwoPass(const Units& list, const Test& entry, const Test& scan,
                const std::function<bool(const Entites::Unit&, const Entites::Unit&)>& better) {
    UnitPtr pick;
    for (const auto& u : list)
        if (u && entry(*u)) {
            pick = u;
            break;
        }
    // The entry test alone decides whether there is a target; if nobody passes it, units that
    // would pass scan are not considered.
    if (!pick) return nullptr;
    // The pick may be met again here, which changes nothing because better is strict; strictness
    // also keeps the earlier of two equals. Shares 0.2, 0.5 and 0.5, all passing both tests, give
    // the second unit.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i] && scan(*list[i]) && better(*list[i], *pick)) pick = list[i];
    return pick;
}

bool MoreHurt(const Entites::Unit& a, const Entites::Unit& b) { return Share(a) > Share(b); }
bool LessHurt(const Entites::Unit& a, const Entites::Unit& b) { return Share(a) < Share(b); }

UnitPtr First(const Units& list, const Test& test) {
    for (const auto& u : list)
        if (u && test(*u)) return u;
    return nullptr;
}

UnitPtr Random(const UnitPtr& author, const Units& list, const Test& test) {
    Units all;
    for (const auto& u : list)
        if (u && test(*u)) all.push_back(u);
    // Returns before the draw, so without candidates there is no index into an empty list and no
    // random number is drawn.
    if (all.empty()) return nullptr;
    auto& random = Managers::Combat::ChanceOf(author.get(), nullptr);
    return all[static_cast<std::size_t>(random.Range(0, static_cast<int>(all.size())))];
}

// An enemy that may be aimed at, and one the scan accepts.
UnitPtr MostHurtEnemy(const UnitPtr& author, const Units& list, const Test& extra, bool least = false) {
    // The extra test stands in both passes, so the final pick has the wanted tag state whichever
    // pass chose it.
    const Is is{*author};
    return TwoPass(
        list, [&](const Entites::Unit& u) { return is.Enemy(u) && !u.IsDead && extra(u) && !u.IsIgnored && !Untouchable(u); },
        [&](const Entites::Unit& u) { return is.Enemy(u) && !u.IsDead && extra(u); }, least ? LessHurt : MoreHurt);
}

UnitPtr MostHurtAlly(const UnitPtr& author, const Units& list, const Test& entry, const Test& scan) {
    const Is is{*author};
    return TwoPass(
        list, [&](const Entites::Unit& u) { return is.Ally(u) && !u.IsDead && entry(u) && !u.IsIgnored; },
        [&](const Entites::Unit& u) { return is.Ally(u) && !u.IsDead && scan(u); }, MoreHurt);
}

const Test Any = [](const Entites::Unit&) { return true; };

// Measured by share, not by points: 600 lost of 1000 beats 50 lost of 100, though more health is
// left.
UnitPtr TEnemyMinHp(const UnitPtr& a, const Units& l) { return MostHurtEnemy(a, l, Any); }
UnitPtr TEnemyMaxHP(const UnitPtr& a, const Units& l) { return MostHurtEnemy(a, l, Any, true); }
UnitPtr TEnemyBlessing(const UnitPtr& a, const Units& l) {
    return MostHurtEnemy(a, l, [](const Entites::Unit& u) { return Has(u, Tags::Blessed); });
}
UnitPtr TEnemyNoBurn(const UnitPtr& a, const Units& l) {
    return MostHurtEnemy(a, l, [](const Entites::Unit& u) { return !Has(u, Tags::Burning); });
}
UnitPtr TEnemyNoBleed(const UnitPtr& a, const Units& l) {
    return MostHurtEnemy(a, l, [](const Entites::Unit& u) { return !Has(u, Tags::Bleeding); });
}
UnitPtr TNearestCasting(const UnitPtr& a, const Units& l) {
    const Is is{*a};
    return TwoPass(
        l, [&](const Entites::Unit& u) { return is.Enemy(u) && Casting(u) && !u.IsDead && !u.IsIgnored && !Untouchable(u); },
        [&](const Entites::Unit& u) { return is.Enemy(u) && !u.IsDead && Casting(u); },
        [&](const Entites::Unit& u, const Entites::Unit& pick) {
            // Closer means strictly closer on both axes: seen from an author at 0,0, a caster at
            // 2,1 does not replace a pick at 3,1.
            return std::fabs(u.PosX - a->PosX) < std::fabs(pick.PosX - a->PosX) &&
                   std::fabs(u.PosY - a->PosY) < std::fabs(pick.PosY - a->PosY);
        });
}
UnitPtr TAllyMinHp(const UnitPtr& a, const Units& l) {
    return MostHurtAlly(a, l, [](const Entites::Unit& u) { return !Untouchable(u); }, Any);
}
UnitPtr TAllyNotMe(const UnitPtr& a, const Units& l) {
    const Is is{*a};
    auto other = [&](const Entites::Unit& u) { return is.Ally(u) && !u.IsDead && u.ID != a->ID; };
    // This search only decides whether the rule applies; the ally returned comes from the next
    // one, the first in the list with more than a twentieth lost, so 6 of 100 passes and 5 does
    // not.
    if (!First(l, [&](const Entites::Unit& u) { return other(u) && !u.IsIgnored; })) return nullptr;
    return First(l, [&](const Entites::Unit& u) { return other(u) && Share(u) > 0.05f; });
}
UnitPtr TAllyDot(const UnitPtr& a, const Units& l) {
    auto dot = [](const Entites::Unit& u) { return Has(u, Tags::Bleeding) || Has(u, Tags::Burning); };
    return MostHurtAlly(a, l, dot, dot);
}
UnitPtr TAllyCurse(const UnitPtr& a, const Units& l) {
    auto cursed = [](const Entites::Unit& u) { return Has(u, Tags::Cursed); };
    return MostHurtAlly(a, l, cursed, cursed);
}
UnitPtr NonTarget(const UnitPtr& a, const Units&) { return a; }
UnitPtr Ally50(const UnitPtr& a, const Units& l) {
    // Half the health lost is asked of one ally to let the rule fire; the scan may then move on to
    // any living ally more hurt than that one.
    return MostHurtAlly(a, l, [](const Entites::Unit& u) { return Lost(u, 0.5f); }, Any);
}
UnitPtr Ally75(const UnitPtr& a, const Units& l) {
    return MostHurtAlly(a, l, [](const Entites::Unit& u) { return Lost(u, 0.25f); }, Any);
}
UnitPtr RandomAlly(const UnitPtr& a, const Units& l) {
    const Is is{*a};
    // The author is not excluded and may be drawn itself when it is in the list.
    return Random(a, l, [&](const Entites::Unit& u) { return is.Ally(u) && !u.IsDead && !u.IsIgnored; });
}
UnitPtr RandomEnemy(const UnitPtr& a, const Units& l) {
    const Is is{*a};
    return Random(a, l, [&](const Entites::Unit& u) {
        return is.Enemy(u) && !u.IsDead && !u.IsIgnored && !Untouchable(u);
    });
}
UnitPtr LastAttackerRange(const UnitPtr& a, const Units& l) {
    // The ID is zeroed when the damage rule in skill_trigger.cpp fails or its follow-up runs, so
    // this has to be asked between the test and the follow-up.
    return First(l, [&](const Entites::Unit& u) { return u.ID == a->LastAttackerRangeID; });
}
UnitPtr LastAttackerMelee(const UnitPtr& a, const Units& l) {
    return First(l, [&](const Entites::Unit& u) { return u.ID == a->LastAttackerMeleeID; });
}
UnitPtr TUnitID49(const UnitPtr& a, const Units& l) {
    const Is is{*a};
    return First(l, [&](const Entites::Unit& u) {
        return is.Enemy(u) && u.MonsterPrototype && u.MonsterPrototype->ID == 49 && !u.IsDead && !u.IsIgnored;
    });
}
UnitPtr TEnemyLess30HP(const UnitPtr& a, const Units& l) {
    const Is is{*a};
    // The first in list order, not the most hurt: of 200 health, 141 damage passes and 139 does
    // not.
    return First(l, [&](const Entites::Unit& u) { return is.Enemy(u) && !u.IsDead && Lost(u, 0.7f) && !u.IsIgnored; });
}
UnitPtr TAllyLess30HP(const UnitPtr& a, const Units& l) {
    const Is is{*a};
    return First(l, [&](const Entites::Unit& u) { return is.Ally(u) && !u.IsDead && Lost(u, 0.7f) && !u.IsIgnored; });
}

// By exact name; the "С" of the casting rule is Cyrillic (U+0421).
const std::map<std::string, TargetTrigger::Rule, std::less<>>& Rules() {
    static const std::map<std::string, TargetTrigger::Rule, std::less<>> rules{
        {"TEnemyMinHp", &TEnemyMinHp},
        {"TNearest\u0421asting", &TNearestCasting},
        {"TEnemyBlessing", &TEnemyBlessing},
        {"TAllyMinHp", &TAllyMinHp},
        {"TAllyNotMe", &TAllyNotMe},
        {"TAllyDot", &TAllyDot},
        {"TAllyCurse", &TAllyCurse},
        {"NonTarget", &NonTarget},
        {"Ally50", &Ally50},
        {"Ally75", &Ally75},
        {"RandomAlly", &RandomAlly},
        {"RandomEnemy", &RandomEnemy},
        {"TEnemyNoBurn", &TEnemyNoBurn},
        {"TEnemyNoBleed", &TEnemyNoBleed},
        {"TEnemyMaxHP", &TEnemyMaxHP},
        {"LastAttackerRange", &LastAttackerRange},
        {"LastAttackerMelee", &LastAttackerMelee},
        {"TUnitID49", &TUnitID49},
        {"TEnemyLess30HP", &TEnemyLess30HP},
        {"TAllyLess30HP", &TAllyLess30HP},
    };
    return rules;
}

}  // namespace

TargetTrigger::TargetTrigger(std::int32_t id, std::string uid) : ID(id), UID(std::move(uid)) {
    const auto& rules = Rules();
    const auto it = rules.find(UID);
    if (it == rules.end()) Log::Info("Method is null");
    else handler = it->second;
}

TargetTrigger::UnitPtr TargetTrigger::Handler(const UnitPtr& author, const std::vector<UnitPtr>& targets) const {
    // The rules dereference the author unchecked, so the guard here is what keeps a null author
    // out.
    return handler && author ? handler(author, targets) : nullptr;
}

}  // namespace Models
