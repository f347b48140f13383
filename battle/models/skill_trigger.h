#pragma once
// A bot's rule for using one of its usables now, bound by exact name, with
// an optional follow-up (the name + "Callback") run once the bot commits.

#include <cstdint>
#include <memory>
#include <string>

namespace Entites {
class Unit;
class IUsable;
}  // namespace Entites

namespace Models {

class SkillTrigger {
public:
    using UnitPtr = std::shared_ptr<Entites::Unit>;
    using Usable = std::shared_ptr<Entites::IUsable>;
    using Rule = bool (*)(Entites::Unit& author, Entites::IUsable& skill);

    SkillTrigger(std::int32_t id, std::string uid);

    // False without a rule (or without author or skill).
    bool Handler(const UnitPtr& author, const Usable& skill) const;
    // True without a follow-up.
    bool Callback(const UnitPtr& author, const Usable& skill) const;

    // True for a monster of prototype 49 anywhere in the author's battle,
    // with the skill ready.
    static bool AvailableAndEnemyID49(const UnitPtr& author, const Usable& skill);

    std::int32_t ID = 0;
    std::string UID;

private:
    Rule handler = nullptr;
    Rule callback = nullptr;
};

}  // namespace Models
