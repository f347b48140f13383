/*
 * Works out an item's effective attributes and its power. The getters take the base value from the
 * game data row found by Definition, counting a missing row as 0, add the item's own enhancement
 * and pass the sum to GetShankValue, which applies the enchant level.
 */
#include "economy/models/property.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"

#include <cmath>

namespace Models {

const Definitions::ItemType* Property::Definition() const {
    const auto* document = App::Definitions();
    // A replaced document invalidates the cached row.
    if (document != definitionSource || (definition && definition->ID != Prototype)) {
        definitionSource = document;
        definition = document ? document->ItemTypes.Get(Prototype) : nullptr;
    }
    return definition;
}

int Property::GetShankValue(int value) const {
    if (value <= 0) return value;
    // Up to 20, each level adds 1, so 20 with Shank 5 gives 25.
    if (value <= 20) return value + Shank;
    // Above 20, each level adds 3 percent, rounded up: 30 with Shank 2 gains 1.8, so 2, and ends
    // at 32.
    float raise = static_cast<float>(Shank * 3) / 100.0f * static_cast<float>(value);
    return value + static_cast<int>(std::ceil(raise));
}

int Property::GetActualStrength() const {
    const auto* type = Definition();
    return GetShankValue((type ? type->Strength : 0) + EnhancedStrength);
}

int Property::GetActualIntelligence() const {
    const auto* type = Definition();
    return GetShankValue((type ? type->Intelligence : 0) + EnhancedIntelligence);
}

int Property::GetActualConstitution() const {
    const auto* type = Definition();
    return GetShankValue((type ? type->Constitution : 0) + EnhancedConstitution);
}

int Property::GetItemPower() const {
    const auto* type = Definition();
    // Tier 2 with Shank 3, one strong and one weak bonus gives 200 + 30 + 50 + 10 = 290.
    int power = (type ? type->Tier : 0) * 100 + Shank * 10;
    const auto* document = App::Definitions();
    for (int id : Bonuses) {
        const auto* bonus = document ? document->Bonuses.Get(id) : nullptr;
        if (!bonus) continue;
        if (bonus->Type == "weak") power += 10;
        else if (bonus->Type == "normal") power += 25;
        else if (bonus->Type == "strong") power += 50;
    }
    return power;
}

}  // namespace Models
