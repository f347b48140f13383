#pragma once
// One attribute of a character, of a battle unit and of the client's copy.

#include "core/extended_value.h"
#include "persistence/definitions/characters.h"

#include <string>

namespace Models {

class Attribute {
public:
    Attribute(const Definitions::Attribute& definition, int value, std::string name, std::string hint);
    Attribute(Definitions::AttributeCode code, int value);

    std::string Name;
    bool Fixed = false;
    std::string Hint;
    Definitions::AttributeCode Code = Definitions::AttributeCode::StrengthCoefficient;
    Definitions::Attribute::AttributeType Type = Definitions::Attribute::AttributeType::Base;
    ExtendedValue<int> Value;
    int MaxValue = 0;

    // The value, capped by a positive MaxValue when asked.
    int Get(bool capped) const { return capped && MaxValue > 0 && Value.Value() > MaxValue ? MaxValue : Value.Value(); }
};

}  // namespace Models

namespace Entites {

// The description of one class bonus.
class BonusMeta {
public:
    Definitions::AttributeCode Attribute = Definitions::AttributeCode::StrengthCoefficient;
    std::string Type;
    int Value = 0;
};

}  // namespace Entites
