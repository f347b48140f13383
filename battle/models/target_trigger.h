#pragma once
// A target rule of the bots, bound by its exact name (letter case and every
// character, UTF-8 included) to one of the rules below.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class Unit;
}

namespace Models {

class TargetTrigger {
public:
    using UnitPtr = std::shared_ptr<Entites::Unit>;
    using Rule = UnitPtr (*)(const UnitPtr& author, const std::vector<UnitPtr>& targets);

    TargetTrigger(std::int32_t id, std::string uid);

    // The bound rule's pick among the candidates; null without a rule.
    UnitPtr Handler(const UnitPtr& author, const std::vector<UnitPtr>& targets) const;
    bool Bound() const { return handler != nullptr; }

    std::int32_t ID = 0;
    std::string UID;

private:
    Rule handler = nullptr;
};

}  // namespace Models
